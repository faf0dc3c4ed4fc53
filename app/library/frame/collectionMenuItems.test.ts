import { describe, expect, it } from 'vitest'
import { activeOwnerCount, collectionMenuItems, type CollectionMenuFacts } from './collectionMenuItems'

const key = (k: string) => k

/** Each item as `id` with `-` when disabled, `|` before a separator and `?hint` for a description. */
function shape(facts: CollectionMenuFacts): string {
  return collectionMenuItems(facts, key)
    .map((item) => `${item.separatorBefore ? '|' : ''}${item.id}${item.disabled ? '-' : ''}${item.description ? `?${item.description}` : ''}`)
    .join(' ')
}

const shared = { isPersonal: false, owner: true, owners: 2, writable: true }

describe('collection menu', () => {
  it.each<[string, CollectionMenuFacts, string]>([
    ['owner of a shared collection, writable', shared, 'share rename color rotate |leave |delete'],
    ['owner, read-only or offline', { ...shared, writable: false }, 'share rename- color- rotate- |leave- |delete-'],
    ['last active owner', { ...shared, owners: 1 }, 'share rename color rotate |leave-?nav.leaveLastOwnerHint |delete'],
    ['last owner while offline keeps the hint', { ...shared, owners: 1, writable: false }, 'share rename- color- rotate- |leave-?nav.leaveLastOwnerHint |delete-'],
    ['owner of the personal collection', { ...shared, isPersonal: true, owners: 1 }, 'share rename color |delete-'],
    ['member of a shared collection', { ...shared, owner: false }, 'leave'],
    ['member while offline', { ...shared, owner: false, writable: false }, 'leave-'],
    ['member of a personal collection', { isPersonal: true, owner: false, owners: 0, writable: true }, ''],
  ])('%s', (_name, facts, expected) => {
    expect(shape(facts)).toBe(expected)
  })

  it('marks deleting as dangerous and keeps sharing enabled even when nothing can be written', () => {
    const items = collectionMenuItems({ ...shared, writable: false }, key)
    expect(items.find((item) => item.id === 'delete')?.danger).toBe(true)
    expect(items.find((item) => item.id === 'share')?.disabled).toBeFalsy()
  })

  it('counts only active owners', () => {
    const member = (role: string, status: string) => ({ user_id: role + status, name: '', email: '', public_key: '', role, status })
    const members = [member('owner', 'active'), member('owner', 'pending'), member('editor', 'active')]
    expect(activeOwnerCount({ members } as never)).toBe(1)
  })
})
