import { describe, expect, it, vi } from 'vitest'
import { createDevice } from '@/core/testing/deviceTestBed'
import { collectionFor, openRing, syncAnswer } from './testing/vaultFixtures'
import { routedFetch } from './testing/routedFetch'

/** A device whose local database holds `count` entries of one collection, its store not yet hydrated. */
async function deviceWithLocalEntries(count: number, routes: Parameters<typeof routedFetch>[0] = {}) {
  const device = await createDevice(routedFetch(routes).fetch)
  const publicKey = openRing(device.services.keyRing)
  const collection = collectionFor(publicKey, 'Privat')
  const items = Array.from({ length: count }, (_, i) => collection.item(`Eintrag ${i}`))
  await device.services.database.applySync(syncAnswer({ revision: 1, collections: [collection.resource()], items }), true)
  return { ...device, vault: device.vault(), items }
}

describe('hydrating from the local database', () => {
  it('reads the items page by page, the next page while one is opened, and stops where asked', async () => {
    const { services } = await deviceWithLocalEntries(1001)
    const { items } = await services.database.readVault()
    const pages: string[][] = []
    const collections: number[] = []
    const meta = await services.database.readVaultInPages(
      (c) => collections.push(c.length),
      (page) => pages.push(page.map((item) => item.id)) < 2,
      () => 400,
    )
    expect([collections, pages.map((page) => page.length), meta.revision]).toEqual([[1], [400, 400], 1])
    expect(pages.flat()).toEqual(items.slice(0, 800).map((item) => item.id))
    const all: string[] = []
    const sizes: number[] = []
    await services.database.readVaultInPages(
      () => undefined,
      (page) => sizes.push(page.length) > 0 && all.push(...page.map((item) => item.id)) > 0,
    )
    expect(all).toEqual(items.map((item) => item.id))
    expect(sizes.length).toBeGreaterThan(3)
  })

  it('hands a failing page on as the failure of the read', async () => {
    const { services } = await deviceWithLocalEntries(3)
    const failure = new Error('broken page')
    const reading = services.database.readVaultInPages(
      () => undefined,
      () => {
        throw failure
      },
    )
    await expect(reading).rejects.toBe(failure)
  })

  it('shows every entry over several pages, and nothing when reset halfway', async () => {
    const { vault, services } = await deviceWithLocalEntries(850)
    await vault.hydrate()
    expect([vault.ready, vault.entries.length, vault.entries.every((e) => e.state.kind === 'ok')]).toEqual([true, 850, true])

    vault.reset()
    const read = services.database.readVaultInPages.bind(services.database)
    vi.spyOn(services.database, 'readVaultInPages').mockImplementation((onCollections, onItems, size) =>
      read(onCollections, (page) => {
        const goOn = onItems(page)
        vault.reset()
        return goOn
      }, size),
    )
    await vault.hydrate()
    const first = (await services.database.readVault()).items[0]!.id
    expect([vault.ready, vault.entries.length, vault.entryById(first)]).toEqual([false, 0, undefined])
  })
})

describe('the search texts after a hydrate', () => {
  it('are made after the list is shown, yet a search at once finds every entry and none that went meanwhile', async () => {
    let answer = syncAnswer({ revision: 1 })
    const { vault, items } = await deviceWithLocalEntries(300, { 'GET /sync': () => ({ body: answer }) })
    await vault.hydrate()
    expect([vault.ready, vault.entries.length, vault.searchIndex.size]).toEqual([true, 300, 0])
    answer = syncAnswer({ revision: 2, items: [{ ...items[5]!, revision: 2, deleted: true, encrypted_payload: null }] })
    await vault.syncNow()
    const hits = vault.search('eintrag').hits.map((hit) => hit.id)
    expect([hits.length, hits.includes(items[5]!.id)]).toEqual([299, false])
  })

  it('are made in the background until every entry has them', async () => {
    const { vault } = await deviceWithLocalEntries(450)
    await vault.hydrate()
    await vi.waitFor(() => expect(vault.searchIndex.size).toBe(450))
  })
})
