import type { MenuItem } from '@/kit/menuItems'
import type { CollectionView } from '@/vault/store/views'

/** The menu's item ids; every one but `share` is also the kind of collection dialog it opens. */
export type CollectionMenuItemId = 'share' | 'rename' | 'color' | 'rotate' | 'leave' | 'delete'

export interface CollectionMenuFacts {
  isPersonal: boolean
  /** The user may manage the collection (an active owner). */
  owner: boolean
  /** Active members with the role owner. */
  owners: number
  /** Changes can reach the server: not read-only for an update, and online. */
  writable: boolean
}

/** Owners who hold the key; a pending owner cannot take over the collection yet. */
export function activeOwnerCount(collection: Pick<CollectionView, 'members'>): number {
  return collection.members.filter((member) => member.role === 'owner' && member.status === 'active').length
}

/** Whether leaving would take the collection's last active owner away. */
export function isLastOwner(facts: Pick<CollectionMenuFacts, 'owner' | 'owners'>): boolean {
  return facts.owner && facts.owners <= 1
}

/**
 * The collection menu's items with their enablement. Members who do not own the collection can
 * only leave it (and nobody leaves the personal one); owners get sharing, renaming and colour,
 * for a shared collection also the key renewal and leaving (not as the last owner), and deleting.
 */
export function collectionMenuItems(facts: CollectionMenuFacts, t: (key: string) => string): MenuItem[] {
  const { isPersonal, owner, writable } = facts
  const leave: MenuItem = { id: 'leave', label: t('nav.leaveCollection'), icon: 'log-out', disabled: !writable }
  if (!owner) return isPersonal ? [] : [leave]
  const items: MenuItem[] = [
    { id: 'share', label: t('nav.share'), icon: 'share-2' },
    { id: 'rename', label: t('nav.rename'), icon: 'pencil', disabled: !writable },
    { id: 'color', label: t('nav.changeColor'), icon: 'palette', disabled: !writable },
  ]
  if (!isPersonal) {
    const lastOwner = isLastOwner(facts)
    items.push({ id: 'rotate', label: t('nav.rotateKey'), icon: 'key-round', disabled: !writable })
    items.push({
      ...leave,
      disabled: !writable || lastOwner,
      separatorBefore: true,
      ...(lastOwner ? { description: t('nav.leaveLastOwnerHint') } : {}),
    })
  }
  items.push({ id: 'delete', label: t('nav.deleteCollection'), icon: 'trash-2', danger: true, disabled: !writable || isPersonal, separatorBefore: true })
  return items
}
