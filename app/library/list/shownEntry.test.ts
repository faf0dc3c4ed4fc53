import { describe, expect, it } from 'vitest'
import { draftTypeOf, rightPane, selectedEntryId, shownEntryId, type RightPaneInput, type ShownEntryInput } from './shownEntry'

const visibleIds = ['a', 'b', 'c']
const base: ShownEntryInput = { routeName: 'all', routeEntryId: undefined, draftType: null, visibleIds, rememberedId: undefined }

describe('which entry is shown', () => {
  it.each<[string, Partial<ShownEntryInput>, string | null]>([
    ['the entry the route names', { routeEntryId: 'b' }, 'b'],
    ['an unknown entry the route names, never another', { routeEntryId: 'gone' }, 'gone'],
    ['the first row without an entry in the route', {}, 'a'],
    ['nothing in an empty list', { visibleIds: [] }, null],
    ['the edited entry', { routeName: 'entry-edit', routeEntryId: 'z' }, 'z'],
    ['a new entry: the remembered row', { routeName: 'entry-new', rememberedId: 'c' }, 'c'],
    ['a new entry: the first row when the remembered one is not listed', { routeName: 'entry-new', rememberedId: 'z' }, 'a'],
  ])('%s', (_label, input, expected) => {
    expect(shownEntryId({ ...base, ...input })).toBe(expected)
  })

  it.each([
    ['all', 'b', 'b'],
    ['entry-edit', 'b', 'b'],
    ['entry-new', 'b', null],
  ])('selected row on %s', (routeName, shown, selected) => {
    expect(selectedEntryId(routeName, shown)).toBe(selected)
  })

  it.each<[string, unknown, string | null]>([
    ['entry-new', 'password', 'password'],
    ['entry-new', 'note', 'note'],
    ['entry-new', 'card', null],
    ['entry-new', undefined, null],
    ['all', 'note', null],
  ])('draft type of %s with typ=%s', (routeName, query, type) => {
    expect(draftTypeOf(routeName, query)).toBe(type)
  })
})

describe('the right pane', () => {
  const ready: RightPaneInput = { routeName: 'all', routeEntryId: undefined, draftType: null, ready: true, collectionState: null, shownExists: true }
  it.each<[string, Partial<RightPaneInput>, string]>([
    ['editing', { routeName: 'entry-edit', routeEntryId: 'a', ready: false }, 'editor'],
    ['a new entry of a chosen type', { routeName: 'entry-new', draftType: 'note', ready: false }, 'editor'],
    ['a new entry while the type is chosen shows the entry behind', { routeName: 'entry-new' }, 'detail'],
    ['loading', { ready: false, collectionState: 'missing', routeEntryId: 'x', shownExists: false }, 'loading'],
    ['an unknown collection', { collectionState: 'missing', routeEntryId: 'x', shownExists: false }, 'collectionMissing'],
    ['a pending collection', { collectionState: 'pending' }, 'pending'],
    ['a damaged collection', { collectionState: 'damaged' }, 'damaged'],
    ['an unknown entry', { routeEntryId: 'x', shownExists: false }, 'entryMissing'],
    ['an entry', { routeEntryId: 'x' }, 'detail'],
    ['the first row', { collectionState: 'ok' }, 'detail'],
    ['nothing to show', { shownExists: false }, 'select'],
  ])('%s', (_label, input, pane) => {
    expect(rightPane({ ...ready, ...input })).toBe(pane)
  })
})
