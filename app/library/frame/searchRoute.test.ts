import { describe, expect, it } from 'vitest'
import { nthCollectionRoute, searchRouteTarget } from './searchRoute'
import type { LibraryScope } from './uiStore'

const all: LibraryScope = { kind: 'all' }
const work: LibraryScope = { kind: 'collection', id: 'c-work' }

describe('search box and route', () => {
  it.each<[string, string, string, LibraryScope, unknown]>([
    ['typing on a list opens the search', 'pass', 'all', all, { name: 'search' }],
    ['text with spaces around it counts', '  pass ', 'collection', work, { name: 'search' }],
    ['more typing on the search stays', 'passw', 'search', all, null],
    ['only spaces on a list stay', '   ', 'all', all, null],
    ['only spaces on the search stay', '   ', 'search', work, null],
    ['emptying on the search returns to all entries', '', 'search', all, { name: 'all' }],
    ['emptying on the search returns to favorites', '', 'search', { kind: 'favorites' }, { name: 'favorites' }],
    ['emptying on the search returns to the collection with its id', '', 'search', work, { name: 'collection', params: { collectionId: 'c-work' } }],
    ['emptying elsewhere stays', '', 'settings-konto', work, null],
  ])('%s', (_name, query, routeName, scope, expected) => {
    expect(searchRouteTarget(query, routeName, scope)).toEqual(expected)
  })
})

describe('collection n shortcut', () => {
  it.each<[string, string[], number, unknown]>([
    ['the first collection', ['a', 'b'], 1, { name: 'collection', params: { collectionId: 'a' } }],
    ['the second collection', ['a', 'b'], 2, { name: 'collection', params: { collectionId: 'b' } }],
    ['no collections at all', [], 1, null],
    ['a third of two', ['a', 'b'], 3, null],
    ['no digit', ['a'], 0, null],
  ])('%s', (_name, ids, n, expected) => {
    expect(nthCollectionRoute(ids, n)).toEqual(expected)
  })
})
