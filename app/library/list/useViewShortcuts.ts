import type { ComputedRef } from 'vue'
import { anyDialogOpen } from '@/kit/dialogStack'
import { useShortcuts } from '@/library/shortcuts/useShortcuts'
import type { ShortcutId } from '@/library/shortcuts/shortcutTable'
import { isEditableType } from '@/vault/records/entryRecord'
import { isOkEntry, type EntryView } from '@/vault/store/views'
import type { SelectionMove } from './selectionMove'
import type { RightPane } from './shownEntry'

export interface ViewShortcutFacts {
  pane: ComputedRef<RightPane>
  shownEntry: ComputedRef<EntryView | undefined>
  inSearch: ComputedRef<boolean>
  creatingAllowed: ComputedRef<boolean>
  /** The shown entry's collection takes changes now: writable, online, not read-only. */
  shownWritable: ComputedRef<boolean>
  online: ComputedRef<boolean>
}

export interface ViewShortcutActions {
  newEntry: () => void
  move: (move: SelectionMove) => void
  open: () => void
  edit: () => void
  favorite: () => void
  remove: () => void
  share: () => void
  copy: (what: 'password' | 'username' | 'totp') => void
  leaveSearch: () => void
}

/** Whether the shown entry has the value a copy shortcut would copy. */
export function hasCopyValue(entry: EntryView | undefined, what: 'password' | 'username' | 'totp'): boolean {
  if (!entry || !isOkEntry(entry) || entry.state.payload.type !== 'password') return false
  const payload = entry.state.payload
  if (what === 'totp') return payload.totp !== null
  return !!payload[what]
}

/**
 * The library view's shortcuts. None of them acts while a modal dialog is open or the editor is
 * shown.
 */
export function useViewShortcuts(facts: ViewShortcutFacts, actions: ViewShortcutActions): void {
  const detailShown = () => facts.pane.value === 'detail'
  const editable = () => {
    const entry = facts.shownEntry.value
    return !!entry && isOkEntry(entry) && isEditableType(entry.state.payload.type)
  }
  const readable = () => {
    const entry = facts.shownEntry.value
    return !!entry && isOkEntry(entry)
  }
  const enabled: Partial<Record<ShortcutId, () => boolean>> = {
    newEntry: () => facts.creatingAllowed.value,
    openEntry: detailShown,
    edit: () => detailShown() && facts.shownWritable.value && editable(),
    favorite: () => detailShown() && facts.online.value,
    delete: () => detailShown() && facts.shownWritable.value,
    share: () => detailShown() && readable(),
    copyPassword: () => detailShown() && hasCopyValue(facts.shownEntry.value, 'password'),
    copyUsername: () => detailShown() && hasCopyValue(facts.shownEntry.value, 'username'),
    copyTotp: () => detailShown() && hasCopyValue(facts.shownEntry.value, 'totp'),
    escape: () => facts.inSearch.value,
  }
  useShortcuts(
    {
      newEntry: actions.newEntry,
      moveUp: () => actions.move(-1),
      moveDown: () => actions.move(1),
      openEntry: actions.open,
      edit: actions.edit,
      favorite: actions.favorite,
      delete: actions.remove,
      share: actions.share,
      copyPassword: () => actions.copy('password'),
      copyUsername: () => actions.copy('username'),
      copyTotp: () => actions.copy('totp'),
      escape: actions.leaveSearch,
    },
    (id) => {
      if (anyDialogOpen() || facts.pane.value === 'editor') return false
      return enabled[id]?.() ?? true
    },
  )
}
