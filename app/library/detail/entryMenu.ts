import type { MenuItem } from '@/kit/menuItems'

export type EntryMenuAction = 'share' | 'move' | 'duplicate' | 'delete'

/** What decides the entry menu; `supported` implies a readable entry of a type this client edits. */
export interface EntryMenuFacts {
  supported: boolean
  writable: boolean
  /** The store is offline or the version state is read-only: nothing can be written anywhere. */
  writesBlocked: boolean
}

export interface EntryMenuText {
  label: (action: EntryMenuAction) => string
  /** The shortcut label of an action, where the shortcut table has one. */
  shortcut: (action: EntryMenuAction) => string | undefined
}

/**
 * The "more actions" menu of an entry. A reader may still duplicate a readable entry into a
 * collection of their own, so duplicating stays offered (disabled while nothing can be written);
 * moving and deleting need the right to write here. An empty list means no menu at all.
 */
export function entryMenuItems(facts: EntryMenuFacts, text: EntryMenuText): MenuItem[] {
  const item = (id: EntryMenuAction, extra: Partial<MenuItem> = {}): MenuItem => {
    const shortcut = text.shortcut(id)
    return { id, label: text.label(id), ...(shortcut ? { shortcut } : {}), ...extra }
  }
  const items: MenuItem[] = []
  if (facts.supported) {
    items.push(item('share', { icon: 'share-2' }))
    if (facts.writable) items.push(item('move', { icon: 'folder-input' }), item('duplicate', { icon: 'copy-plus' }))
    else items.push(item('duplicate', { icon: 'copy-plus', disabled: facts.writesBlocked }))
  }
  if (facts.writable) items.push(item('delete', { icon: 'trash-2', danger: true, separatorBefore: items.length > 0 }))
  return items
}
