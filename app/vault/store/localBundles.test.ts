import { IDBFactory } from 'fake-indexeddb'
import { describe, expect, it } from 'vitest'
import type { Item } from '@/core/api/endpoints/wireTypes'
import { createDevice } from '@/core/testing/deviceTestBed'
import { bucketOf, BUNDLES_PER_COLLECTION, mergeIntoBundle } from './itemBundles'
import { DATABASE_NAME, LocalDatabase } from './localDatabase'
import { collectionFor, openRing, syncAnswer } from './testing/vaultFixtures'
import { routedFetch } from './testing/routedFetch'

const titles = (entries: readonly { state: { kind: string; payload?: { title: string }; reason?: string } }[]) =>
  entries.map((e) => (e.state.kind === 'ok' ? e.state.payload!.title : `damaged:${e.state.reason}`)).sort()

function request<T>(made: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    made.onsuccess = () => resolve(made.result)
    made.onerror = () => reject(made.error)
  })
}

/** The local database as version 1 of the page left it: one record per item, indexed by collection. */
async function versionOneDatabase(factory: IDBFactory, fill: (stores: Record<string, IDBObjectStore>) => void): Promise<void> {
  const opening = factory.open(DATABASE_NAME, 1)
  opening.onupgradeneeded = () => {
    const database = opening.result
    database.createObjectStore('session')
    database.createObjectStore('account')
    database.createObjectStore('collections', { keyPath: 'id' })
    database.createObjectStore('items', { keyPath: 'id' }).createIndex('collection_id', 'collection_id')
    database.createObjectStore('meta')
    database.createObjectStore('verified_keys', { keyPath: 'user_id' })
  }
  const database = await request(opening)
  const names = ['session', 'account', 'collections', 'items', 'meta', 'verified_keys']
  const transaction = database.transaction(names, 'readwrite')
  fill(Object.fromEntries(names.map((name) => [name, transaction.objectStore(name)])))
  await new Promise((resolve, reject) => {
    transaction.oncomplete = resolve
    transaction.onabort = () => reject(transaction.error)
  })
  database.close()
}

/** A device whose local database comes from `factory`, its vault not yet hydrated. */
async function deviceOn(factory: IDBFactory, routes: Parameters<typeof routedFetch>[0] = {}) {
  const server = routedFetch(routes)
  const device = await createDevice(server.fetch)
  device.services.database = new LocalDatabase(() => factory)
  return { ...device, log: server.log, publicKey: openRing(device.services.keyRing), vault: device.vault() }
}

describe('bundles of items in the local database', () => {
  it.each<[string, Item[], Item[], 'replace' | 'keep-newer', number[]]>([
    ['a write replaces whatever is stored', [item('a', 5)], [item('a', 3)], 'replace', [3]],
    ['a sync keeps a newer stored revision', [item('a', 5)], [item('a', 3)], 'keep-newer', [5]],
    ['a sync takes an equal or newer revision', [item('a', 5)], [item('a', 5, 'neu'), item('b', 1)], 'keep-newer', [5, 1]],
    ['a tombstone removes the item whatever its revision', [item('a', 5), item('b', 2)], [{ ...item('a', 1), deleted: true, encrypted_payload: null }], 'keep-newer', [2]],
  ])('%s', (_, stored, records, rule, revisions) => {
    expect(mergeIntoBundle(stored, records, rule).map((i) => i.revision)).toEqual(revisions)
  })

  it('spreads ids over every bucket and keeps hundreds of items of one collection through writes and deletes', async () => {
    expect(new Set(Array.from({ length: 5000 }, () => bucketOf(crypto.randomUUID()))).size).toBe(BUNDLES_PER_COLLECTION)
    const { services, publicKey } = await deviceOn(new IDBFactory())
    const c = collectionFor(publicKey, 'Privat')
    const items = Array.from({ length: 600 }, (_, i) => c.item(`Eintrag ${i}`))
    await services.database.applySync(syncAnswer({ revision: 1, collections: [c.resource()], items }), true)
    const gone = items.filter((_, i) => i % 3 === 0)
    await services.database.storeItems(...gone.map((i) => ({ ...i, revision: 2, deleted: true, encrypted_payload: null })))
    await services.database.applySync(syncAnswer({ revision: 2, items: [{ ...items[1]!, revision: 7 }] }), false)
    const local = (await services.database.readVault()).items
    expect(local.map((i) => i.id).sort()).toEqual(items.filter((_, i) => i % 3 !== 0).map((i) => i.id).sort())
    expect(local.find((i) => i.id === items[1]!.id)?.revision).toBe(7)
    await services.database.removeCollection(c.id)
    expect((await services.database.readVault()).items).toEqual([])
  })
})

/** A fresh id whose item falls into the same bundle as `other`. */
function idBesides(other: string): string {
  for (;;) {
    const id = crypto.randomUUID()
    if (bucketOf(id) === bucketOf(other)) return id
  }
}

describe('moving a version 1 database to bundles', () => {
  it('keeps every record as it was, and a damaged record stays one damaged entry beside its bundle mates', async () => {
    const factory = new IDBFactory()
    const device = await deviceOn(factory)
    const c = collectionFor(device.publicKey, 'Privat')
    const items = Array.from({ length: 300 }, (_, i) => c.item(`Eintrag ${i}`, { revision: i + 1 }))
    const damaged = c.item('kaputt', { id: idBesides(items[0]!.id), encrypted_payload: { v: 1, n: 'AAAA', c: 'nicht lesbar' } })
    await versionOneDatabase(factory, (stores) => {
      stores.session!.put({ server: 'http://vault.test', token: 't', user_id: 'u', email: 'a@example.org' }, 'current')
      stores.collections!.put(c.resource())
      for (const record of [...items, damaged]) stores.items!.put(record)
      stores.meta!.put(300, 'revision')
    })

    const local = await device.services.database.readVault()
    expect(local.items.map((i) => i.id).sort()).toEqual([...items, damaged].map((i) => i.id).sort())
    expect(local.items.find((i) => i.id === items[7]!.id)).toEqual(items[7])
    expect([local.revision, (await device.services.database.readSession()).session?.email]).toEqual([300, 'a@example.org'])
    const opened = await request(factory.open(DATABASE_NAME))
    expect([opened.version, [...opened.objectStoreNames].sort()]).toEqual([2, ['account', 'collections', 'item_bundles', 'meta', 'session', 'verified_keys']])
    opened.close()

    await device.vault.hydrate()
    expect(device.vault.entries.length).toBe(301)
    expect(device.vault.entries.filter((e) => e.state.kind !== 'ok').map((e) => e.id)).toEqual([damaged.id])
    expect(titles([device.vault.entryById(items[0]!.id)!, device.vault.entryById(damaged.id)!])).toEqual(['Eintrag 0', 'damaged:decrypt_failed'])

    await device.services.database.applySync(syncAnswer({ revision: 301, items: [{ ...items[0]!, revision: 400, deleted: true, encrypted_payload: null }] }), false)
    expect((await device.services.database.readVault()).items.map((i) => i.id)).not.toContain(items[0]!.id)
  })
})

describe('a damaged bundle', () => {
  it('loses only its own items, and the next sync is a full one that brings them back', async () => {
    const factory = new IDBFactory()
    const seen: number[] = []
    let answer = syncAnswer()
    const device = await deviceOn(factory, {
      'GET /sync': (r) => {
        seen.push(Number(r.query.get('since')))
        return { body: answer }
      },
    })
    const c = collectionFor(device.publicKey, 'Privat')
    const items = Array.from({ length: 40 }, (_, i) => c.item(`Eintrag ${i}`))
    await device.services.database.applySync(syncAnswer({ revision: 5, collections: [c.resource()], items }), true)
    const bucket = bucketOf(items[0]!.id)
    const lost = items.filter((i) => bucketOf(i.id) === bucket).map((i) => i.id)
    const database = await request(factory.open(DATABASE_NAME))
    await request(database.transaction('item_bundles', 'readwrite').objectStore('item_bundles').put({ collection_id: c.id, bucket, items: 'kaputt' }))
    database.close()

    await device.vault.hydrate()
    expect([device.vault.ready, device.vault.entries.length]).toEqual([true, 40 - lost.length])
    expect(device.vault.entries.every((e) => e.state.kind === 'ok' && !lost.includes(e.id))).toBe(true)

    answer = syncAnswer({ revision: 6, collections: [c.resource()], items })
    await expect(device.vault.syncNow()).resolves.toBe(true)
    expect([seen, device.vault.entries.length]).toEqual([[0], 40])
  })
})

function item(id: string, revision: number, title = 'x'): Item {
  return {
    id,
    collection_id: 'c',
    revision,
    key_version: 1,
    created_by: 'u',
    updated_by: 'u',
    created_at: '2026-01-01T00:00:00Z',
    updated_at: '2026-01-01T00:00:00Z',
    encrypted_payload: { v: 1, n: 'n', c: title },
    deleted: false,
  }
}
