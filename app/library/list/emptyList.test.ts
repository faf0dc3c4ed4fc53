import { describe, expect, it } from 'vitest'
import { emptyListText, type EmptyListInput } from './emptyList'

const base: EmptyListInput = { scope: { kind: 'all' }, filter: 'all', queryEmpty: false, canWriteAny: true, collectionWritable: true }
const collection = { kind: 'collection' as const, id: 'c1' }

describe('what an empty list says', () => {
  it.each<[string, Partial<EmptyListInput>, string | null, string]>([
    ['search without a query', { scope: { kind: 'search' }, queryEmpty: true }, 'search.empty', 'vault.search.noQueryHint'],
    ['search without hits, filtered', { scope: { kind: 'search' }, filter: 'note' }, 'search.empty', 'search.emptyHint'],
    ['an empty vault', {}, 'list.emptyTitle', 'list.emptyDescription'],
    ['an empty vault without any write access', { canWriteAny: false }, 'vault.state.noWritableTitle', 'list.emptyDescription'],
    ['favorites', { scope: { kind: 'favorites' } }, 'vault.state.emptyFavoritesTitle', 'vault.state.emptyFavoritesText'],
    ['favorites, filtered', { scope: { kind: 'favorites' }, filter: 'totp' }, null, 'vault.state.emptyFavoritesText'],
    ['a writable collection', { scope: collection }, 'vault.state.emptyCollectionTitle', 'vault.state.emptyCollectionText'],
    ['a collection the user only reads', { scope: collection, collectionWritable: false }, 'vault.state.emptyCollectionTitle', 'vault.state.emptyCollectionReader'],
    ['a collection, filtered', { scope: collection, filter: 'password' }, null, 'list.empty'],
    ['all entries, filtered', { filter: 'totp', canWriteAny: false }, null, 'list.empty'],
  ])('%s', (_label, input, titleKey, textKey) => {
    expect(emptyListText({ ...base, ...input })).toEqual({ titleKey, textKey })
  })
})
