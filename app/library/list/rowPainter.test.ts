// @vitest-environment happy-dom
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { ref, watchEffect } from 'vue'
import type { SearchHit } from '@/vault/search/searchIndex'
import type { ListRow } from './listRows'
import { RowPainter, type RowContext, type RowRun } from './rowPainter'

const context: RowContext = {
  texts: { damaged: 'Beschädigt', unsupported: 'Nicht unterstützt', note: 'Notiz' },
  markerLabels: { favorite: 'Favorit', warning: 'Passwort prüfen', totp: 'Einmalcode' },
  locale: 'de',
  collectionNames: new Map([['c', 'Privat']]),
  hits: null,
  setSize: 100,
  rowHeight: 60,
}

const row = (id: string, fields: Partial<ListRow> = {}): ListRow => ({
  id, collectionId: 'c', state: 'ok', type: 'password', title: `Eintrag ${id}`, username: `user-${id}`, urls: [], color: null, icon: null,
  tags: [], favorite: false, hasTotp: false, warning: false, supported: true, ...fields,
})

const run = (rows: ListRow[], fields: Partial<RowRun> = {}): RowRun => ({ rows, start: 0, selectedId: null, tabStopId: rows[0]?.id ?? null, spaceAbove: 0, spaceBelow: 0, ...fields })

let listbox: HTMLElement
let painter: RowPainter
beforeEach(() => {
  listbox = document.createElement('div')
  painter = new RowPainter(listbox)
})

const options = () => [...listbox.querySelectorAll<HTMLElement>('[role=option]')]
const shown = (option: HTMLElement) => ({
  title: option.querySelector('.entry-row__title')?.textContent,
  subline: option.querySelector('.entry-row__subline')?.textContent ?? null,
  tile: option.querySelector<HTMLElement>('.entry-tile')?.dataset.kind,
  marker: option.querySelector('.row-marker')?.getAttribute('title') ?? null,
  damaged: option.querySelector('.entry-row')!.classList.contains('entry-row--damaged'),
})

describe('the row painter', () => {
  it.each<[string, ListRow, ReturnType<typeof shown>]>([
    ['a password with its user', row('a', { hasTotp: true }), { title: 'Eintrag a', subline: 'Privat · user-a', tile: 'letter', marker: 'Einmalcode', damaged: false }],
    ['a note', row('b', { type: 'note', username: null, favorite: true, warning: true }), { title: 'Eintrag b', subline: 'Privat · Notiz', tile: 'icon', marker: 'Favorit', damaged: false }],
    ['a website without user', row('c', { username: null, urls: ['https://www.bank.test/login'], warning: true }), { title: 'Eintrag c', subline: 'Privat · bank.test', tile: 'letter', marker: 'Passwort prüfen', damaged: false }],
    ['a type of a newer client', row('d', { type: 'card', supported: false }), { title: 'Eintrag d', subline: 'Privat · Nicht unterstützt', tile: 'letter', marker: null, damaged: false }],
    ['a damaged entry', row('e', { state: 'damaged', type: 'damaged', title: '', username: null }), { title: 'Beschädigt', subline: 'Privat', tile: 'letter', marker: null, damaged: true }],
  ])('draws %s', (_label, given, expected) => {
    painter.paint(run([given]), context)
    expect(shown(options()[0]!)).toEqual(expected)
  })

  it('keeps the elements of rows that stay while the run moves, in the run’s order and positions', () => {
    const rows = Array.from({ length: 8 }, (_, i) => row(String(i)))
    painter.paint(run(rows.slice(0, 5)), context)
    const before = new Map(options().map((option) => [option.dataset.entryId, option]))
    painter.paint(run(rows.slice(3, 8), { start: 3, spaceAbove: 180, spaceBelow: 5520 }), context)
    expect(options().map((option) => [option.dataset.entryId, option.getAttribute('aria-posinset'), option.getAttribute('aria-setsize')])).toEqual(
      rows.slice(3, 8).map((shownRow, i) => [shownRow.id, String(4 + i), '100']),
    )
    expect(options().map((option) => option === before.get(option.dataset.entryId))).toEqual([true, true, false, false, false])
    const [above, below] = [listbox.firstElementChild as HTMLElement, listbox.lastElementChild as HTMLElement]
    expect([above.style.height, above.hidden, below.style.height, below.hidden]).toEqual(['180px', false, '5520px', false])
  })

  it('moves the selection and the tab stop without drawing the rows again, and redraws a row whose marks changed', () => {
    const rows = [row('a'), row('b'), row('c')]
    painter.paint(run(rows, { selectedId: 'a', tabStopId: 'a' }), context)
    const contents = options().map((option) => option.firstElementChild)
    painter.paint(run([rows[0]!, { ...rows[1]!, favorite: true }, rows[2]!], { selectedId: 'c', tabStopId: 'c' }), context)
    expect(options().map((option) => [option.getAttribute('aria-selected'), option.tabIndex, option.classList.contains('entry-list__row--selected')])).toEqual([
      ['false', -1, false],
      ['false', -1, false],
      ['true', 0, true],
    ])
    expect(options().map((option, i) => option.firstElementChild === contents[i])).toEqual([true, false, true])
    expect(shown(options()[1]!).marker).toBe('Favorit')
  })

  it('draws the same rows again in another language', () => {
    const rows = [row('n', { type: 'note', username: null }), row('f', { favorite: true })]
    painter.paint(run(rows), context)
    painter.paint(run(rows), { ...context, locale: 'en', texts: { ...context.texts, note: 'Note' }, markerLabels: { ...context.markerLabels, favorite: 'Favourite' }, collectionNames: null })
    expect(options().map((option) => [shown(option).subline, shown(option).marker])).toEqual([
      ['Note', null],
      ['user-f', 'Favourite'],
    ])
  })

  it('draws search rows with their collection, tags and snippet, its markup as text, and again for a new search', () => {
    const rows = [row('s', { tags: ['geld', 'bank'], favorite: true }), row('t', { tags: [] })]
    const snippet = (text: string): SearchHit['snippet'] => ({
      field: 'notes', leadingEllipsis: true, trailingEllipsis: false,
      segments: [{ text: 'Konto bei ', mark: false }, { text, mark: true }, { text: ' <b>fett</b>', mark: false }],
    })
    const hitsFor = (text: string) => new Map<string, SearchHit>([
      ['s', { id: 's', collectionId: 'c', rank: 1, type: 'password', snippet: snippet(text) }],
      ['t', { id: 't', collectionId: 'c', rank: 1, type: 'password', snippet: null }],
    ])
    const searched = (hits: Map<string, SearchHit>) => {
      painter.paint(run(rows), { ...context, hits, collectionNames: context.collectionNames, rowHeight: 84 })
      return options().map((option) => ({
        search: option.classList.contains('entry-list__row--search'),
        title: option.querySelector('.search-row__title')?.textContent,
        marker: option.querySelector('.search-row__head .row-marker')?.getAttribute('title') ?? null,
        meta: [...option.querySelectorAll('.search-row__meta > span')].map((part) => part.textContent),
        snippet: option.querySelector('.search-row__snippet')?.innerHTML ?? null,
      }))
    }
    expect(searched(hitsFor('Sparkasse'))).toEqual([
      { search: true, title: 'Eintrag s', marker: 'Favorit', meta: ['Privat', '#geld', '#bank'], snippet: '… Konto bei <mark class="search-row__mark">Sparkasse</mark> &lt;b&gt;fett&lt;/b&gt;' },
      { search: true, title: 'Eintrag t', marker: null, meta: ['Privat'], snippet: null },
    ])
    expect(searched(hitsFor('Spar'))[0]!.snippet).toContain('<mark class="search-row__mark">Spar</mark>')
  })

  it('keeps a search row’s tile and head for the next key and draws only its snippet again, also one that goes or comes', () => {
    const rows = [row('s', { tags: ['geld'], favorite: true })]
    const hits = (snippet: SearchHit['snippet']) => new Map<string, SearchHit>([['s', { id: 's', collectionId: 'c', rank: 1, type: 'password', snippet }]])
    const marked = (text: string): SearchHit['snippet'] => ({ field: 'notes', leadingEllipsis: false, trailingEllipsis: false, segments: [{ text, mark: true }] })
    const search = (snippet: SearchHit['snippet']) => {
      painter.paint(run(rows), { ...context, hits: hits(snippet), rowHeight: 84 })
      const option = options()[0]!
      return { tile: option.querySelector('.entry-tile'), head: option.querySelector('.search-row__head'), snippet: option.querySelector('.search-row__snippet')?.textContent ?? null }
    }
    const first = search(marked('S'))
    const keys = [marked('Sp'), null, marked('Spa')].map(search)
    expect(keys.map((key) => key.snippet)).toEqual(['Sp', null, 'Spa'])
    for (const key of keys) expect([key.tile, key.head]).toEqual([first.tile, first.head])
    // A new language draws the row again, with the snippet it shows.
    const english = { ...context.markerLabels, favorite: 'Favourite' }
    const relabelled = (painter.paint(run(rows), { ...context, locale: 'en', markerLabels: english, hits: hits(marked('Spa')), rowHeight: 84 }), options()[0]!)
    expect(relabelled.querySelector('.row-marker')?.getAttribute('title')).toBe('Favourite')
    expect(relabelled.querySelector('.search-row__head')).not.toBe(first.head)
    expect(relabelled.querySelectorAll('.search-row__snippet')).toHaveLength(1)
    expect(relabelled.querySelector('.search-row__snippet')?.textContent).toBe('Spa')
  })

  it('draws a brand’s tile when the brand table arrives, with no other change', async () => {
    // A module registry of its own, so that the table has not arrived for any earlier test.
    vi.resetModules()
    const [{ RowPainter: FreshPainter }, { brandTable }] = await Promise.all([import('./rowPainter'), import('@/library/icons/brandTable')])
    const fresh = new FreshPainter(listbox)
    const rows = [row('g', { urls: ['https://github.com/login'] }), row('h')]
    const selectedId = ref('g')
    const stop = watchEffect(() => fresh.paint(run(rows, { selectedId: selectedId.value }), context), { flush: 'sync' })
    // A paint that draws no row still waits for the table.
    selectedId.value = 'h'
    expect(shown(options()[0]!).tile).toBe('letter')
    await brandTable.load()
    expect(shown(options()[0]!).tile).toBe('brand')
    stop()
  })
})
