import { describe, expect, it } from 'vitest'
import { foldText, foldWithMap } from './folding'
import { SearchIndex } from './searchIndex'
import { indexedEntry } from './testing/indexedEntry'

const ids = (index: SearchIndex, query: string) => index.search(query).hits.map((hit) => hit.id)

describe('folding beyond ASCII', () => {
  it.each([
    // Character by character: no final-sigma rule, one original position per folded character.
    ['ΟΔΟΣ', 'οδοσ', [0, 1, 2, 3]],
    ['Über-Maß', 'uber-mass', [0, 1, 2, 3, 4, 5, 6, 7, 7]],
    ['a😀B', 'a😀b', [0, 1, 1, 3]],
  ])('%s → %s', (input, folded, map) => {
    expect(foldWithMap(input)).toEqual({ text: folded, map })
    expect(foldText(input)).toBe(folded)
  })
})

describe('the index follows every change', () => {
  it('finds what was put after a search, and no longer what was removed, renamed or cleared', () => {
    const index = new SearchIndex()
    index.put(indexedEntry('a', { title: 'Bank' }, '2026-01-01T00:00:00Z'), 'Privat')
    expect(ids(index, 'bank')).toEqual(['a'])
    index.put(indexedEntry('b', { title: 'Bankfach' }, '2026-01-02T00:00:00Z'), 'Familie')
    index.put(indexedEntry('a', { title: 'Konto' }, '2026-01-03T00:00:00Z'), 'Privat')
    expect(ids(index, 'bank')).toEqual(['b'])
    index.renameCollection('c', 'Haushalt')
    expect([ids(index, 'familie'), ids(index, 'haushalt')]).toEqual([[], ['a', 'b']])
    index.remove('a')
    expect(ids(index, 'haushalt')).toEqual(['b'])
    index.clear()
    expect([index.size, ids(index, 'haushalt')]).toEqual([0, []])
  })
})

describe('matching within one field of one entry', () => {
  const index = new SearchIndex()
  index.put(indexedEntry('first', { title: 'Alpha', username: 'beta', notes: 'gamma\ndelta' }, '2026-01-02T00:00:00Z'), 'Privat')
  index.put(indexedEntry('second', { title: 'Omega', tags: ['zeta'] }, '2026-01-01T00:00:00Z'), 'Privat')

  it.each([
    ['alphabeta', []],
    ['privatgamma', []],
    ['gammadelta', []],
    ['deltaomega', []],
    ['pha', ['first:100']],
    ['mma', ['first:10']],
    ['ta', ['first:40', 'second:60']],
  ])('"%s" → %j', (query, hits) => {
    const found = index.search(query).hits.map((hit) => `${hit.id}:${hit.rank}`)
    expect([...found].sort()).toEqual(hits)
  })
})
