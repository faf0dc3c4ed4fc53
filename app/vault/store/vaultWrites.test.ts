import { describe, expect, it } from 'vitest'
import { watch } from 'vue'
import { buildEntryRecord } from '@/vault/records/buildEntryRecord'
import type { Favorites, Item } from '@/core/api/endpoints/wireTypes'
import { isAppError, ItemConflictError } from '@/vault/errors/appError'
import { openFavorites, sealFavorites } from '@/vault/favorites/favoritesRecord'
import { createDevice } from '@/core/testing/deviceTestBed'
import { CREATE_LANES } from './itemWrites'
import { collectionFor, openRing, syncAnswer, userId } from './testing/vaultFixtures'
import { errorAnswer, routedFetch, type RouteAnswer, type RoutedRequest } from './testing/routedFetch'

type Routes = Record<string, (request: RoutedRequest) => RouteAnswer | Promise<RouteAnswer>>

function echoItem(request: RoutedRequest, collectionId: string, revision: number): Item {
  return {
    id: request.body.id ?? request.path.split('/')[2],
    collection_id: collectionId,
    revision,
    key_version: request.body.key_version,
    created_by: userId,
    updated_by: userId,
    created_at: '2026-01-03T00:00:00Z',
    updated_at: '2026-01-03T00:00:00Z',
    encrypted_payload: request.body.encrypted_payload,
    deleted: false,
  }
}

/** An unlocked device with one owned and one read-only collection, synced once. */
async function unlockedDevice(routes: Routes = {}) {
  let answer = syncAnswer()
  const server = routedFetch({ 'GET /sync': () => ({ body: answer }), ...routes })
  const device = await createDevice(server.fetch)
  const publicKey = openRing(device.services.keyRing)
  const own = collectionFor(publicKey, 'Privat', { personal: true })
  const other = collectionFor(publicKey, 'Team')
  const readOnly = collectionFor(publicKey, 'Lesen')
  answer = syncAnswer({ revision: 1, collections: [own.resource(), other.resource(), readOnly.resource({ my_role: 'reader' })] })
  const vault = device.vault()
  await vault.syncNow()
  const setAnswer = (next: ReturnType<typeof syncAnswer>) => (answer = next)
  return { ...device, vault, own, other, readOnly, log: server.log, setAnswer, favoritesKey: () => device.services.keyRing.require().favoritesKey }
}

const draft = (title: string) => ({ type: 'password', title, password: 'geheim' })

describe('writing entries', () => {
  it('refuses writes without the right before anything is sent', async () => {
    const device = await unlockedDevice()
    const sent = device.log.length
    await expect(device.vault.createItem(device.readOnly.id, draft('x'))).rejects.toMatchObject({ code: 'not_allowed' })
    await expect(device.vault.createItem(crypto.randomUUID(), draft('x'))).rejects.toMatchObject({ code: 'not_found', message: 'Diese Collection existiert nicht.' })
    expect(device.log.length).toBe(sent)
  })

  it('turns a stale save into a conflict that accepting resolves to the server version or to nothing', async () => {
    let current: Item | null = null
    const device = await unlockedDevice({
      'POST /collections/:id/items': (r) => ({ status: 201, body: echoItem(r, device.own.id, 1) }),
      'PUT /items/:id': () => errorAnswer(409, 'revision_conflict', { current }),
    })
    const created = await device.vault.createItem(device.own.id, draft('Bank'))
    current = device.own.item('Bank (vom Server)', { id: created.id, revision: 4 })
    const conflict = await device.vault.updateItem(created.id, draft('Bank 2')).catch((e: unknown) => e)
    expect(conflict).toBeInstanceOf(ItemConflictError)
    expect((conflict as ItemConflictError).deleted).toBe(false)
    const shown = await device.vault.acceptCurrent(conflict as ItemConflictError)
    expect(shown?.state.kind === 'ok' && [shown.revision, shown.state.payload.title]).toEqual([4, 'Bank (vom Server)'])

    current = { ...current, revision: 5, deleted: true, encrypted_payload: null }
    const deleted = (await device.vault.updateItem(created.id, draft('Bank 3')).catch((e: unknown) => e)) as ItemConflictError
    expect([deleted.deleted, deleted.message]).toEqual([true, 'Dieser Eintrag wurde gelöscht.'])
    await expect(device.vault.acceptCurrent(deleted)).resolves.toBeUndefined()
    expect(device.vault.entryById(created.id)).toBeUndefined()
    expect((await device.services.database.readVault()).items).toEqual([])
  })

  it('fails offline with OfflineError and recovers on the next successful write', async () => {
    let offline = true
    const device = await unlockedDevice({
      'POST /collections/:id/items': (r) => (offline ? new TypeError('Failed to fetch') : { status: 201, body: echoItem(r, device.own.id, 2) }),
    })
    await expect(device.vault.createItem(device.own.id, draft('a'))).rejects.toMatchObject({ code: 'offline' })
    expect([device.vault.syncState, device.vault.entries.length]).toEqual(['offline', 0])
    offline = false
    await device.vault.createItem(device.own.id, draft('a'))
    expect(device.vault.syncState).not.toBe('offline')
  })

  it('syncs once and retries when the key version moved on', async () => {
    let attempts = 0
    const device = await unlockedDevice({
      'POST /collections/:id/items': (r) => (++attempts === 1 ? errorAnswer(409, 'key_version_mismatch') : { status: 201, body: echoItem(r, device.own.id, 3) }),
    })
    const syncsBefore = device.log.filter((r) => r.path === '/sync').length
    await device.vault.createItem(device.own.id, draft('b'))
    expect([attempts, device.log.filter((r) => r.path === '/sync').length - syncsBefore >= 1]).toEqual([2, true])
  })

  it.each([
    ['asked to stop after the fifth answer', 'stop'],
    ['answered with an error on the third entry', 'fail'],
  ])('creates records as one write, several at a time; %s, it sends no more, keeps what the server took and rebuilds the lists once', async (_, how) => {
    let posts = 0
    let answered = 0
    let inFlight = 0
    let mostInFlight = 0
    const device = await unlockedDevice({
      'POST /collections/:id/items': async (r) => {
        const mine = ++posts
        mostInFlight = Math.max(mostInFlight, ++inFlight)
        await new Promise((resolve) => setTimeout(resolve, 5))
        inFlight--
        answered++
        return mine === 3 && how === 'fail' ? errorAnswer(500, 'internal') : { status: 201, body: echoItem(r, device.own.id, mine) }
      },
    })
    const records = Array.from({ length: 12 }, (_, index) => buildEntryRecord(draft(`e${index}`)))
    let rebuilt = 0
    const stopWatching = watch(() => device.vault.entries, () => rebuilt++, { flush: 'sync' })
    const outcome = await device.vault.createRecords(device.own.id, records, () => how === 'stop' && answered >= 5).catch((e: unknown) => e)
    stopWatching()
    const taken = how === 'fail' ? posts - 1 : posts
    if (how === 'stop') expect((outcome as unknown[]).length).toBe(taken)
    else expect(outcome).toMatchObject({ status: 500 })
    expect(mostInFlight).toBe(CREATE_LANES)
    expect(posts).toBeLessThan(records.length)
    expect(device.vault.entries).toHaveLength(taken)
    expect((await device.services.database.readVault()).items).toHaveLength(taken)
    expect(rebuilt).toBe(1)
    await expect(device.vault.createRecords(device.readOnly.id, records)).rejects.toMatchObject({ code: 'not_allowed' })
  })

  it('sends again what several sends had refused for a changed key, each entry once', async () => {
    const refused = new Set<string>()
    const device = await unlockedDevice({
      'POST /collections/:id/items': async (r) => {
        await new Promise((resolve) => setTimeout(resolve, 5))
        const id = r.body.id as string
        if (refused.size < CREATE_LANES && !refused.has(id)) {
          refused.add(id)
          return errorAnswer(409, 'key_version_mismatch')
        }
        return { status: 201, body: echoItem(r, device.own.id, 1) }
      },
    })
    const created = await device.vault.createRecords(device.own.id, Array.from({ length: 8 }, (_, index) => buildEntryRecord(draft(`e${index}`))))
    expect(refused.size).toBe(CREATE_LANES)
    expect(created.map((view) => view.state.payload.title)).toEqual(Array.from({ length: 8 }, (_, index) => `e${index}`))
    expect(new Set(device.vault.entries.map((entry) => entry.id)).size).toBe(8)
  })

  it('copies with the trimmed title and " (Kopie)"', async () => {
    const device = await unlockedDevice({ 'POST /collections/:id/items': (r) => ({ status: 201, body: echoItem(r, device.own.id, 1) }) })
    const copy = await device.vault.saveAsCopy(device.own.id, draft('  Bank  '))
    expect(copy.state.payload.title).toBe('Bank (Kopie)')
  })
})

describe('favorites', () => {
  function favoritesServer(initial: string[] = []) {
    const state = { revision: 1, ids: initial, conflictsLeft: 0 }
    const resource = (key: Uint8Array): Favorites => ({ revision: state.revision, encrypted_favorites: sealFavorites(key, state.ids, userId) })
    return { state, resource }
  }

  it('re-applies a change on top of a concurrent one and gives up after three conflicts', async () => {
    const server = favoritesServer()
    let key!: Uint8Array
    const device = await unlockedDevice({
      'PUT /favorites': (r) => {
        if (server.state.conflictsLeft > 0 || r.body.expected_revision !== server.state.revision) {
          server.state.conflictsLeft = Math.max(0, server.state.conflictsLeft - 1)
          return errorAnswer(409, 'revision_conflict', { current: server.resource(key) })
        }
        server.state.ids = openFavorites(key, r.body.encrypted_favorites, userId)
        server.state.revision += 1
        return { body: server.resource(key) }
      },
    })
    key = device.favoritesKey()
    const a = device.own.item('a')
    const b = device.own.item('b')
    device.setAnswer(syncAnswer({ revision: 2, items: [a, b], favorites: server.resource(key) }))
    await device.vault.syncNow()
    server.state.ids = [b.id]
    server.state.revision = 5
    device.setAnswer(syncAnswer({ revision: 3, favorites: server.resource(key) }))
    await device.vault.setFavorite(a.id, true)
    expect([...server.state.ids].sort()).toEqual([a.id, b.id].sort())
    expect(device.vault.favoriteIds).toEqual(server.state.ids)

    server.state.conflictsLeft = 3
    const failure = await device.vault.setFavorite(a.id, false).catch((e: unknown) => e)
    expect(isAppError(failure, 'favorites_conflict')).toBe(true)
  })

  it('follows an entry that moves to another collection under its new id', async () => {
    const server = favoritesServer()
    let key!: Uint8Array
    const device = await unlockedDevice({
      'PUT /favorites': (r) => {
        server.state.ids = openFavorites(key, r.body.encrypted_favorites, userId)
        server.state.revision += 1
        return { body: server.resource(key) }
      },
      'POST /items/:id/move': (r) => ({
        body: {
          tombstone: { ...device.own.item('x', { id: r.path.split('/')[2] }), revision: 2, deleted: true, encrypted_payload: null },
          item: echoItem({ ...r, body: r.body.new_item }, r.body.target_collection_id, 1),
        },
      }),
    })
    key = device.favoritesKey()
    const entry = device.own.item('wandert')
    device.setAnswer(syncAnswer({ revision: 2, items: [entry] }))
    await device.vault.syncNow()
    await device.vault.setFavorite(entry.id, true)
    const moved = await device.vault.updateItem(entry.id, draft('wandert'), device.other.id)
    expect(moved.id).not.toBe(entry.id)
    expect([device.vault.isFavorite(moved.id), device.vault.isFavorite(entry.id), server.state.ids]).toEqual([true, false, [moved.id]])
    expect(device.vault.itemsOf(device.other.id).map((e) => e.id)).toEqual([moved.id])
  })
})
