import { describe, expect, it } from 'vitest'
import type { LibraryScope } from '@/library/frame/uiStore'
import { scopeFromRoute, scopeLocation, type ListScope, type ScopeRoute } from './scope'

const lookups = {
  collectionExists: (id: string) => id === 'home' || id === 'work',
  entryCollectionId: (id: string) => ({ e1: 'home', e2: 'work' })[id],
}

const home: LibraryScope = { kind: 'collection', id: 'home' }

describe('the list a route shows', () => {
  it.each<[string, ScopeRoute, LibraryScope, ListScope]>([
    ['favorites', { name: 'favorites', params: {} }, home, { kind: 'favorites' }],
    ['search', { name: 'search', params: { entryId: 'e1' } }, home, { kind: 'search' }],
    ['a collection', { name: 'collection', params: { collectionId: 'work' } }, { kind: 'all' }, { kind: 'collection', id: 'work' }],
    ['an unknown collection stays that collection', { name: 'collection', params: { collectionId: 'gone' } }, { kind: 'all' }, { kind: 'collection', id: 'gone' }],
    ['all entries', { name: 'all', params: { entryId: 'e1' } }, home, { kind: 'all' }],
    ['editing from favorites', { name: 'entry-edit', params: { entryId: 'e2' } }, { kind: 'favorites' }, { kind: 'favorites' }],
    ['editing an entry of the remembered collection', { name: 'entry-edit', params: { entryId: 'e1' } }, home, home],
    ['editing an entry of another collection', { name: 'entry-edit', params: { entryId: 'e2' } }, home, { kind: 'collection', id: 'work' }],
    ['editing an unknown entry', { name: 'entry-edit', params: { entryId: 'nope' } }, home, home],
    ['a new entry in the remembered collection', { name: 'entry-new', params: {} }, home, home],
    ['a new entry after the collection went away', { name: 'entry-new', params: {} }, { kind: 'collection', id: 'gone' }, { kind: 'all' }],
    ['a new entry from favorites', { name: 'entry-new', params: {} }, { kind: 'favorites' }, { kind: 'favorites' }],
  ])('%s', (_label, route, remembered, expected) => {
    expect(scopeFromRoute(route, remembered, lookups)).toEqual(expected)
  })
})

describe('the route of a list', () => {
  it.each<[ListScope, string | undefined, unknown]>([
    [{ kind: 'collection', id: 'c1' }, 'e1', { name: 'collection', params: { collectionId: 'c1', entryId: 'e1' } }],
    [{ kind: 'collection', id: 'c1' }, undefined, { name: 'collection', params: { collectionId: 'c1' } }],
    [{ kind: 'favorites' }, 'e1', { name: 'favorites', params: { entryId: 'e1' } }],
    [{ kind: 'search' }, 'e1', { name: 'search', params: { entryId: 'e1' } }],
    [{ kind: 'all' }, undefined, { name: 'all', params: {} }],
  ])('%j with %s', (scope, entryId, expected) => {
    expect(scopeLocation(scope, entryId)).toEqual(expected)
  })
})
