import { describe, expect, it } from 'vitest'
import { foldWithMap } from './folding'
import { noteTextForIndex } from './noteText'
import { parseQuery } from './parseQuery'
import { SearchIndex } from './searchIndex'
import { indexedEntry } from './testing/indexedEntry'

describe('folding', () => {
  it.each([
    ['Straße', 'strasse'],
    ['Crème Brûlée', 'creme brulee'],
    ['ÅNGSTRÖM', 'angstrom'],
  ])('%s → %s', (input, folded) => {
    expect(foldWithMap(input).text).toBe(folded)
  })

  it('maps every folded position back to its original character', () => {
    expect(foldWithMap('aßb').map).toEqual([0, 1, 1, 2])
  })
})

describe('query parsing', () => {
  it.each([
    ['  #Arbeit bank #arbeit  Café ', { tags: ['arbeit'], terms: ['bank', 'cafe'], rawTerms: ['bank', 'Café'] }],
    ['# ##', { tags: [], terms: [], rawTerms: [] }],
  ])('%j', (input, parsed) => {
    expect(parseQuery(input)).toEqual(parsed)
  })
})

describe('note text for the index', () => {
  it('drops Markdown marks, tables become cells, code stays as it is', () => {
    const note = [
      '# Titel',
      '> - [x] **fett** und _schräg_ mit [Link](https://x.test) und ![Bild](b.png)',
      '| a | b |',
      '| --- | :---: |',
      '---',
      '```',
      '  **roh**',
      '```',
      '',
      '1. ~~alt~~ <https://y.test>',
    ].join('\r\n')
    expect(noteTextForIndex(note)).toBe('Titel\nfett und schräg mit Link und Bild\na b\n**roh**\nalt https://y.test')
  })
})

describe('matching and ranking', () => {
  const index = new SearchIndex()
  index.put(indexedEntry('a', { title: 'Bank', tags: ['geld'] }, '2026-01-01T00:00:00Z'), 'Privat')
  index.put(indexedEntry('b', { title: 'Post', username: 'bankkonto@x.test' }, '2026-01-03T00:00:00Z'), 'Privat')
  index.put(indexedEntry('c', { title: 'Zettel', type: 'note', notes: 'Die Bank hat **neue** Zeiten' }, '2026-01-02T00:00:00Z'), 'Bank-Team')
  index.put(indexedEntry('d', { title: 'Mail', tags: ['geld'], totp: 'JBSWY3DPEHPK3PXP' }, '2026-01-04T00:00:00Z'), 'Privat')

  it.each([
    ['bank', 'all', ['a:100', 'b:40', 'c:20'], { all: 3, password: 2, note: 1, totp: 0 }],
    ['#geld', 'all', ['d:60', 'a:60'], { all: 2, password: 2, note: 0, totp: 1 }],
    ['#geld bank', 'all', ['a:100'], { all: 1, password: 1, note: 0, totp: 0 }],
    ['bank zeiten', 'all', ['c:20'], { all: 1, password: 0, note: 1, totp: 0 }],
    ['bank', 'note', ['c:20'], { all: 3, password: 2, note: 1, totp: 0 }],
    ['   ', 'all', [], { all: 0, password: 0, note: 0, totp: 0 }],
  ] as const)('"%s" (%s)', (text, filter, hits, counts) => {
    const result = index.search(text, filter)
    expect(result.hits.map((h) => `${h.id}:${h.rank}`)).toEqual(hits)
    expect(result.counts).toEqual(counts)
  })

  it('marks the matches of the first field that contains a term, cut at whitespace', () => {
    const [hit] = index.search('bank zeiten').hits
    expect(hit!.snippet).toEqual({
      field: 'collection',
      leadingEllipsis: false,
      trailingEllipsis: false,
      segments: [{ text: 'Bank', mark: true }, { text: '-Team', mark: false }],
    })
    const long = new SearchIndex()
    long.put(indexedEntry('n', { title: 'x', type: 'note', notes: `${'wort '.repeat(20)}Geheimnis ${'ende '.repeat(20)}` }, '2026-01-01T00:00:00Z'), 'P')
    const snippet = long.search('geheim').hits[0]!.snippet!
    expect([snippet.leadingEllipsis, snippet.trailingEllipsis, snippet.segments.find((s) => s.mark)?.text]).toEqual([true, true, 'Geheim'])
    expect(snippet.segments[0]!.text.startsWith('wort')).toBe(true)
  })
})
