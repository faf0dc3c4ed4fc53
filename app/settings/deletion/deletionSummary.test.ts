import { describe, expect, it } from 'vitest'
import type { DeletionPreview } from '@/core/api/endpoints/wireTypes'
import { canConfirmDeletion, summariseDeletion, typedNameMatches } from './deletionSummary'

const collection = (collection_id: string, outcome: string, requester_role: 'owner' | 'editor' = 'editor', item_count = 1) => ({
  collection_id,
  outcome,
  requester_role,
  item_count,
  candidates: [{ user_id: 'u2', name: 'Bo' }],
})

const preview: DeletionPreview = {
  user: { name: ' Ada  Lovelace ' },
  is_last_admin: false,
  collections: [
    collection('private', 'delete', 'owner', 4),
    collection('team', 'successor_required', 'owner', 3),
    collection('hidden-a', 'leave'),
    collection('hidden-b', 'successor_required'),
  ],
}

describe('the deletion summary', () => {
  it('names readable collections and numbers the others that stay, in preview order', () => {
    const summary = summariseDeletion(preview, (id) => (id === 'team' ? 'Team' : undefined))
    expect([...summary.labels.entries()]).toEqual([
      ['team', { kind: 'named', name: 'Team' }],
      ['hidden-a', { kind: 'numbered', n: 1 }],
      ['hidden-b', { kind: 'numbered', n: 2 }],
    ])
    expect([summary.staying.length, summary.ownedStaying.map((c) => c.collection_id), summary.ownedEntries, summary.deletedEntries]).toEqual([3, ['team'], 3, 4])
    expect(summary.successorRequired.map((c) => c.collection_id)).toEqual(['team', 'hidden-b'])
  })

  it.each([
    ['Ada  Lovelace', true],
    ['  Ada  Lovelace  ', true],
    ['Ada Lovelace', false],
    ['ada  lovelace', false],
    ['', false],
  ])('compares the typed name %j exactly after trimming', (typed, matches) => {
    expect(typedNameMatches(typed, preview.user.name)).toBe(matches)
  })

  it.each([
    ['everything given', {}, true],
    ['one successor missing', { successors: { team: 'u2' } }, false],
    ['own account without password', { own: true, password: '' }, false],
    ['last administrator', { preview: { ...preview, is_last_admin: true } }, false],
    ['while running', { running: true }, false],
    ['before the preview', { preview: null }, false],
  ])('enables the deletion only when ready: %s', (_case, changes, enabled) => {
    const state = { preview, typedName: 'Ada  Lovelace', successors: { team: 'u2', 'hidden-b': 'u2' }, own: false, password: '', running: false, ...changes }
    expect(canConfirmDeletion(state)).toBe(enabled)
  })
})
