// @vitest-environment happy-dom
import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { defineComponent, h } from 'vue'
import { createMemoryHistory, createRouter, RouterView, type Router } from 'vue-router'
import { withStoreServices } from '@/core/storeServices'
import { createDevice } from '@/core/testing/deviceTestBed'
import { i18n } from '@/i18n/i18n'
import { useUiStore } from '@/library/frame/uiStore'
import { useHealthStore } from '@/vault/health/healthStore'
import { buildEntryRecord } from '@/vault/records/buildEntryRecord'
import type { EntryDraft } from '@/vault/records/entryRecord'
import { sealEntry } from '@/vault/records/sealEntry'
import { routedFetch } from '@/vault/store/testing/routedFetch'
import { collectionFor, openRing, syncAnswer, type CollectionFixture } from '@/vault/store/testing/vaultFixtures'
import LibraryView from './LibraryView.vue'

// The detail has its own tests; here it only tells which entry the right pane shows.
const DetailStub = defineComponent({
  props: { entry: { type: Object, required: true }, reuseCount: { type: Number, required: true } },
  setup(props, { expose }) {
    expose({ focus: () => undefined, copyPassword: () => undefined, copyUsername: () => undefined, copyTotp: () => undefined })
    return () => h('section', { 'data-detail': (props.entry as { id: string }).id, 'data-reuse': props.reuseCount })
  },
})

const routes = [
  { path: '/alle/:entryId?', name: 'all', component: LibraryView },
  { path: '/favoriten/:entryId?', name: 'favorites', component: LibraryView },
  { path: '/collection/:collectionId/:entryId?', name: 'collection', component: LibraryView },
  { path: '/suche/:entryId?', name: 'search', component: LibraryView },
  { path: '/neu', name: 'entry-new', component: LibraryView },
  { path: '/eintrag/:entryId/bearbeiten', name: 'entry-edit', component: LibraryView },
]

let answer = syncAnswer()
let wrapper: VueWrapper | null = null

function entry(collection: CollectionFixture, draft: Partial<EntryDraft> & { title: string }, at: string) {
  const item = collection.item(draft.title)
  const record = buildEntryRecord({ type: 'password', ...draft }, undefined, new Date(at))
  return { ...item, encrypted_payload: sealEntry(collection.key, record, item.id, collection.id) }
}

async function openLibrary(path: string, items: (home: CollectionFixture, work: CollectionFixture) => ReturnType<typeof entry>[]) {
  const device = await createDevice(routedFetch({ 'GET /sync': () => ({ body: answer }) }).fetch)
  const publicKey = openRing(device.services.keyRing)
  const home = collectionFor(publicKey, 'Privat', { personal: true })
  const work = collectionFor(publicKey, 'Arbeit')
  answer = syncAnswer({ collections: [home.resource({ is_personal: true }), work.resource()], items: items(home, work) })
  const vault = device.vault()
  await vault.syncNow()
  withStoreServices(device.services, () => useHealthStore(device.pinia)).setStrength(() => 4)
  const router = createRouter({ history: createMemoryHistory(), routes })
  await router.push(path)
  wrapper = mount({ render: () => h(RouterView) }, { attachTo: document.body, global: { plugins: [router, i18n, device.pinia], stubs: { EntryDetail: DetailStub } } })
  await flushPromises()
  const ui = useUiStore(device.pinia)
  return { router, vault, ui, home, work, device }
}

const titles = () => [...document.querySelectorAll('[role=option]')].map((row) => row.querySelector('.entry-row__title, .search-row__title')?.textContent)
const subtitle = () => document.querySelector('.list-header__subtitle')?.textContent
const shownDetail = () => document.querySelector('[data-detail]')?.getAttribute('data-detail') ?? null
const paneTitle = () => document.querySelector('.library__content h2')?.textContent ?? null

/** What the sidebar's search box does: set the text, open the search list for a non-blank text. */
async function type(ui: ReturnType<typeof useUiStore>, router: Router, text: string) {
  ui.setSearchQuery(text)
  if (text.trim() !== '' && router.currentRoute.value.name !== 'search') await router.push('/suche')
  await flushPromises()
}

beforeEach(() => {
  i18n.global.locale.value = 'de'
})
afterEach(() => {
  wrapper?.unmount()
  wrapper = null
  document.body.innerHTML = ''
  vi.useRealTimers()
})

describe('the library view on a real vault', () => {
  it('searches the first key at once and later keys 150 ms after the last one', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] })
    const { ui, router } = await openLibrary('/alle', (home, work) => [
      entry(home, { title: 'Bank', username: 'ana@bank.test', tags: ['geld'] }, '2026-01-03T00:00:00Z'),
      entry(work, { title: 'Bahn', tags: ['reise'] }, '2026-01-02T00:00:00Z'),
      entry(home, { title: 'Zettel', type: 'note', notes: 'Das **Bankfach** ist im Keller' }, '2026-01-01T00:00:00Z'),
    ])
    expect(titles()).toEqual(['Bank', 'Bahn', 'Zettel'])

    await type(ui, router, 'b')
    expect([titles(), subtitle()]).toEqual([['Bank', 'Bahn', 'Zettel'], '3 Treffer für „b“'])
    await type(ui, router, 'ba')
    await type(ui, router, 'ban')
    vi.advanceTimersByTime(149)
    await flushPromises()
    expect(subtitle()).toBe('3 Treffer für „b“')
    vi.advanceTimersByTime(1)
    await flushPromises()
    expect([titles(), subtitle()]).toEqual([['Bank', 'Zettel'], '2 Treffer für „ban“'])
    const marks = [...document.querySelectorAll('[role=option]')].map((row) => [...row.querySelectorAll('mark')].map((mark) => mark.textContent))
    expect(marks).toEqual([['ban'], ['Ban']])
    expect(document.querySelector('.search-row__tag')?.textContent).toBe('#geld')

    await type(ui, router, '')
    await router.push('/alle')
    await flushPromises()
    await type(ui, router, '#reise')
    expect([titles(), subtitle()]).toEqual([['Bahn'], '1 Treffer für #reise'])
  })

  it('goes back from the search to the remembered collection, which also stays behind a new entry', async () => {
    const { ui, router, work } = await openLibrary('/alle', (home, work) => [entry(home, { title: 'Bank' }, '2026-01-02T00:00:00Z'), entry(work, { title: 'Wiki' }, '2026-01-01T00:00:00Z')])
    await router.push(`/collection/${work.id}`)
    await flushPromises()
    expect([titles(), ui.libraryScope]).toEqual([['Wiki'], { kind: 'collection', id: work.id }])

    await router.push('/neu?typ=note')
    await flushPromises()
    expect([document.querySelector('.list-header__title')?.textContent, document.querySelector('.draft-row__title')?.textContent]).toEqual(['Arbeit', 'Neue Notiz'])
    expect(document.querySelector('[role=option][aria-selected=true]')).toBeNull()

    await type(ui, router, 'bank')
    expect(ui.libraryScope).toEqual({ kind: 'collection', id: work.id })
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }))
    await flushPromises()
    expect([router.currentRoute.value.fullPath, ui.searchQuery, titles()]).toEqual([`/collection/${work.id}`, '', ['Wiki']])
  })

  it('names an unknown entry as missing instead of showing another one', async () => {
    const { router, vault } = await openLibrary('/alle/0b7a1c9e-2f4d-4e8a-9c1b-3d5e7f9a1b2c', (home) => [entry(home, { title: 'Bank' }, '2026-01-01T00:00:00Z')])
    expect([paneTitle(), shownDetail(), document.querySelector('[role=option][aria-selected=true]')]).toEqual(['Eintrag nicht gefunden', null, null])
    const [only] = vault.entries
    await router.push(`/alle/${only!.id}`)
    await flushPromises()
    expect([paneTitle(), shownDetail()]).toEqual([null, only!.id])
  })

  it('tells the detail how many other entries share its password, in any collection', async () => {
    const { router, vault } = await openLibrary('/alle', (home, work) => [
      entry(home, { title: 'Mail', password: 'geheim' }, '2026-01-05T00:00:00Z'),
      entry(work, { title: 'Wiki', password: 'geheim' }, '2026-01-04T00:00:00Z'),
      entry(home, { title: 'Shop', password: 'geheim' }, '2026-01-03T00:00:00Z'),
      entry(home, { title: 'Bank', password: 'anders' }, '2026-01-02T00:00:00Z'),
      entry(home, { title: 'Leer', password: '' }, '2026-01-01T00:00:00Z'),
    ])
    const counts: Record<string, string | null | undefined> = {}
    for (const shown of vault.entries) {
      await router.push(`/alle/${shown.id}`)
      await flushPromises()
      counts[shown.state.kind === 'ok' ? shown.state.payload.title : shown.id] = document.querySelector('[data-detail]')?.getAttribute('data-reuse')
    }
    expect(counts).toEqual({ Mail: '2', Wiki: '2', Shop: '2', Bank: '0', Leer: '0' })
  })

  it('moves the selection with the keys, one history entry per move, and keeps focus on the list', async () => {
    const { router, vault } = await openLibrary('/alle', (home) => ['A', 'B', 'C'].map((title, i) => entry(home, { title }, `2026-01-0${3 - i}T00:00:00Z`)))
    const ids = vault.entries.map((e) => e.id)
    expect(shownDetail()).toBe(ids[0])
    const first = document.querySelector<HTMLElement>('[role=option][tabindex="0"]')!
    first.focus()
    for (const key of ['ArrowDown', 'ArrowDown', 'ArrowDown']) {
      document.activeElement!.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }))
      await flushPromises()
    }
    expect([router.currentRoute.value.params.entryId, shownDetail(), (document.activeElement as HTMLElement).dataset.entryId]).toEqual([ids[2], ids[2], ids[2]])
    expect([...document.querySelectorAll('[role=option]')].map((row) => row.getAttribute('tabindex'))).toEqual(['-1', '-1', '0'])
    router.back()
    await flushPromises()
    expect(router.currentRoute.value.params.entryId).toBe(ids[1])
  })

  it('counts the first sync after signing in as loading, not as an empty vault', async () => {
    let release = () => {}
    const gate = new Promise<void>((resolve) => (release = resolve))
    const device = await createDevice(routedFetch({ 'GET /sync': async () => (await gate, { body: answer }) }).fetch)
    const home = collectionFor(openRing(device.services.keyRing), 'Privat', { personal: true })
    answer = syncAnswer({ collections: [home.resource({ is_personal: true })], items: [entry(home, { title: 'Bank' }, '2026-01-01T00:00:00Z')] })
    const vault = device.vault()
    await vault.hydrate()
    const syncing = vault.syncNow()
    const router = createRouter({ history: createMemoryHistory(), routes })
    await router.push('/alle')
    wrapper = mount({ render: () => h(RouterView) }, { attachTo: document.body, global: { plugins: [router, i18n, device.pinia], stubs: { EntryDetail: DetailStub } } })
    await flushPromises()
    expect([vault.ready, document.querySelector('.list-column__loading')?.textContent, document.querySelector('.loading-pane')?.textContent]).toEqual([
      true,
      'Einträge werden geladen',
      'Tresor wird geladen …',
    ])
    expect(document.querySelector('.empty-state')).toBeNull()
    release()
    await syncing
    await flushPromises()
    expect([titles(), shownDetail()]).toEqual([['Bank'], vault.entries[0]!.id])
  })

  it.each([
    [200, 200],
    [201, 18],
  ])('renders %i rows of a collection as %i rows', { timeout: 30_000 }, async (count, rendered) => {
    const { router, work } = await openLibrary('/alle', (_home, work) =>
      Array.from({ length: count }, (_, i) => entry(work, { title: `Eintrag ${i}` }, new Date(Date.UTC(2026, 0, 1, 0, 0, count - i)).toISOString())),
    )
    await router.push(`/collection/${work.id}`)
    await flushPromises()
    const rows = [...document.querySelectorAll('[role=option]')]
    expect(rows).toHaveLength(rendered)
    expect([rows[0]!.getAttribute('aria-setsize'), rows[0]!.getAttribute('aria-posinset'), rows.at(-1)!.getAttribute('aria-posinset')]).toEqual([
      String(count),
      '1',
      String(rendered),
    ])
    expect(subtitle()).toBe(`${count} Einträge · nur für dich`)
  })

  it('shows each row with its own entry while a long list scrolls', { timeout: 30_000 }, async () => {
    const count = 240
    const { vault } = await openLibrary('/alle', (home) =>
      Array.from({ length: count }, (_, i) => entry(home, { title: `Eintrag ${i}`, username: `person${i}` }, new Date(Date.UTC(2026, 0, 1, 0, 0, i)).toISOString())),
    )
    const titleOf = new Map(vault.entries.map((shown) => [shown.id, shown.state.kind === 'ok' ? shown.state.payload.title : '']))
    const scroller = document.querySelector<HTMLElement>('.entry-list')!
    const idAt = new Map<string, string>()
    // Down in uneven steps, past the end and back up: rows enter and leave in both directions.
    for (const top of [0, 130, 700, 2_000, 2_050, 9_000, 14_500, 6_000, 5_990, 0]) {
      scroller.scrollTop = top
      scroller.dispatchEvent(new Event('scroll'))
      await flushPromises()
      const rows = [...document.querySelectorAll<HTMLElement>('[role=option]')]
      const positions = rows.map((row) => Number(row.getAttribute('aria-posinset')))
      expect(positions).toEqual(positions.map((_, i) => positions[0]! + i))
      for (const row of rows) {
        const id = row.dataset.entryId!
        expect(row.querySelector('.entry-row__title')!.textContent).toBe(titleOf.get(id))
        expect(idAt.get(row.getAttribute('aria-posinset')!) ?? id).toBe(id)
        idAt.set(row.getAttribute('aria-posinset')!, id)
      }
    }
    expect(idAt.size).toBeGreaterThan(100)
  })
})
