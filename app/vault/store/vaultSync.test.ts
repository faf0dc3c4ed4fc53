import { describe, expect, it, vi } from 'vitest'
import type { SyncAnswer } from '@/core/api/endpoints/sync'
import { createDevice } from '@/core/testing/deviceTestBed'
import { collectionFor, openRing, strangerPublicKey, syncAnswer } from './testing/vaultFixtures'
import { errorAnswer, routedFetch, type RouteAnswer } from './testing/routedFetch'
import { useVaultStore } from './vaultStore'

/** A device whose server answers syncs from a script, one answer per request (the last repeats). */
async function deviceWithSyncs(...answers: ((since: number) => RouteAnswer)[]) {
  const seen: number[] = []
  const server = routedFetch({
    'GET /sync': (request) => {
      const since = Number(request.query.get('since'))
      seen.push(since)
      const next = answers.length > 1 ? answers.shift()! : answers[0]!
      return next(since)
    },
  })
  const device = await createDevice(server.fetch)
  const publicKey = openRing(device.services.keyRing)
  return { ...device, publicKey, seen, vault: device.vault() }
}

const titles = (vault: ReturnType<typeof useVaultStore>) =>
  vault.entries.map((e) => (e.state.kind === 'ok' ? e.state.payload.title : `damaged:${e.state.reason}`)).sort()

describe('synchronising the vault', () => {
  it('starts with a full sync that replaces local data, then continues from the stored cursor', async () => {
    let answer: SyncAnswer = syncAnswer()
    const device = await deviceWithSyncs(() => ({ body: answer }))
    const personal = collectionFor(device.publicKey, 'Privat', { personal: true })
    const stale = collectionFor(device.publicKey, 'Alt')
    await device.services.database.applySync(syncAnswer({ revision: 0, collections: [stale.resource()], items: [stale.item('alt')] }), false)
    answer = syncAnswer({ revision: 7, collections: [personal.resource()], items: [personal.item('Bank')] })
    await expect(device.vault.syncNow()).resolves.toBe(true)
    answer = syncAnswer({ revision: 9, items: [personal.item('Mail')] })
    await device.vault.syncNow()
    expect(device.seen).toEqual([0, 7])
    expect(titles(device.vault)).toEqual(['Bank', 'Mail'])
    const local = await device.services.database.readVault()
    expect([local.collections.map((c) => c.id), local.items.length, local.revision]).toEqual([[personal.id], 2, 9])
    expect(device.vault.syncState).toBe('idle')
  })

  it('restarts from 0 when the server no longer knows the cursor, and fails when it refuses 0 too', async () => {
    const device = await deviceWithSyncs((since) => (since === 0 ? { body: syncAnswer({ revision: 3 }) } : errorAnswer(410, 'sync_cursor_invalid')))
    const c = collectionFor(device.publicKey, 'Privat')
    await device.services.database.applySync(syncAnswer({ revision: 5, collections: [c.resource()], items: [c.item('weg')] }), false)
    await expect(device.vault.syncNow()).resolves.toBe(true)
    expect(device.seen).toEqual([5, 0])
    expect((await device.services.database.readVault()).items).toEqual([])

    const refusing = await deviceWithSyncs(() => errorAnswer(410, 'sync_cursor_invalid'))
    await expect(refusing.vault.syncNow()).resolves.toBe(false)
    expect([refusing.vault.syncState, refusing.vault.lastError, refusing.seen]).toEqual(['error', 'sync_cursor_invalid', [0]])
  })

  it('keeps a newer local revision over an older incoming one, in the database and in memory', async () => {
    let answer: SyncAnswer = syncAnswer()
    const device = await deviceWithSyncs(() => ({ body: answer }))
    const c = collectionFor(device.publicKey, 'Privat')
    const id = crypto.randomUUID()
    answer = syncAnswer({ revision: 2, collections: [c.resource()], items: [c.item('neu', { id, revision: 5 })] })
    await device.vault.syncNow()
    answer = syncAnswer({ revision: 3, items: [c.item('alt', { id, revision: 4 })] })
    await device.vault.syncNow()
    expect(titles(device.vault)).toEqual(['neu'])
    expect((await device.services.database.readVault()).items.map((i) => i.revision)).toEqual([5])
  })

  it('publishes a new entry list only when a sync changed entries or what a search finds in them', async () => {
    let answer: SyncAnswer = syncAnswer()
    const device = await deviceWithSyncs(() => ({ body: answer }))
    const c = collectionFor(device.publicKey, 'Privat')
    answer = syncAnswer({ revision: 2, collections: [c.resource()], items: [c.item('Bank')] })
    await device.vault.syncNow()
    const published = device.vault.entries
    // Nothing new, an older record of nothing known, a tombstone of nothing known.
    answer = syncAnswer({ revision: 3, collections: [c.resource()], items: [c.item('alt', { revision: 0, deleted: true, encrypted_payload: null })] })
    await device.vault.syncNow()
    expect(device.vault.entries).toBe(published)

    const renamed = collectionFor(device.publicKey, 'Umbenannt', { id: c.id })
    answer = syncAnswer({ revision: 4, collections: [renamed.resource()] })
    await device.vault.syncNow()
    expect(device.vault.entries).not.toBe(published)
    expect(device.vault.search('umbenannt', 'all').hits).toHaveLength(1)

    answer = syncAnswer({ revision: 5, items: [renamed.item('Mail')] })
    await device.vault.syncNow()
    expect(titles(device.vault)).toEqual(['Bank', 'Mail'])
  })

  it.each<[string, { title: string; revision: number; deleted?: boolean }[], string[], number[]]>([
    ['a newer and then an older record', [{ title: 'neu', revision: 5 }, { title: 'alt', revision: 4 }], ['neu'], [5]],
    ['an older and then a newer record', [{ title: 'alt', revision: 4 }, { title: 'neu', revision: 5 }], ['neu'], [5]],
    ['a record and then its tombstone', [{ title: 'neu', revision: 5 }, { title: 'weg', revision: 6, deleted: true }], [], []],
  ])('a full sync answer with %s of one item keeps what the rule keeps', async (_, versions, kept, revisions) => {
    const device = await deviceWithSyncs(() => ({ body: answer }))
    const c = collectionFor(device.publicKey, 'Privat')
    const id = crypto.randomUUID()
    const items = versions.map(({ title, revision, deleted }) =>
      c.item(title, { id, revision, ...(deleted ? { deleted: true, encrypted_payload: null } : {}) }),
    )
    const answer = syncAnswer({ revision: 2, collections: [c.resource()], items })
    await device.vault.syncNow()
    expect(titles(device.vault)).toEqual(kept)
    expect((await device.services.database.readVault()).items.map((i) => i.revision)).toEqual(revisions)
  })

  it('empties pending collections, drops removed ones with their key, and marks unreadable ones damaged', async () => {
    let answer: SyncAnswer = syncAnswer()
    const device = await deviceWithSyncs(() => ({ body: answer }))
    const ring = device.services.keyRing
    const shared = collectionFor(device.publicKey, 'Geteilt')
    const gone = collectionFor(device.publicKey, 'Weg')
    const foreign = collectionFor(strangerPublicKey(), 'Fremd')
    const fine = collectionFor(device.publicKey, 'Gut')
    answer = syncAnswer({
      revision: 1,
      collections: [shared.resource(), gone.resource(), foreign.resource(), fine.resource()],
      items: [shared.item('s'), gone.item('g'), foreign.item('f'), fine.item('ok')],
    })
    await device.vault.syncNow()
    expect(device.vault.collectionById(foreign.id)?.state.kind).toBe('damaged')
    expect(titles(device.vault)).toEqual(['damaged:decrypt_failed', 'g', 'ok', 's'])

    answer = syncAnswer({ revision: 2, collections: [shared.resource({ my_status: 'pending', my_wrapped_key: null })], removed_collection_ids: [gone.id] })
    await device.vault.syncNow()
    expect(device.vault.collectionById(shared.id)?.state).toMatchObject({ kind: 'pending', name: 'Neue geteilte Collection' })
    expect(device.vault.collectionById(gone.id)).toBeUndefined()
    expect([ring.collectionKey(gone.id), ring.collectionKey(shared.id)]).toEqual([undefined, undefined])
    expect(titles(device.vault)).toEqual(['damaged:decrypt_failed', 'ok'])
    expect((await device.services.database.readVault()).items.map((i) => i.collection_id).sort()).toEqual([foreign.id, fine.id].sort())
    expect(device.vault.hasPendingCollections).toBe(true)
  })

  it('opens the items of an answer with the keys its collections bring, and changes no memory when storing fails', async () => {
    let answer: SyncAnswer = syncAnswer()
    const device = await deviceWithSyncs(() => ({ body: answer }))
    const rotating = collectionFor(device.publicKey, 'Rotiert')
    const revoked = collectionFor(device.publicKey, 'Entzogen')
    answer = syncAnswer({ revision: 1, collections: [rotating.resource(), revoked.resource()], items: [rotating.item('alt'), revoked.item('r1')] })
    await device.vault.syncNow()

    const rotated = collectionFor(device.publicKey, 'Rotiert', { id: rotating.id, keyVersion: 2 })
    const unreadable = revoked.resource({ my_wrapped_key: collectionFor(strangerPublicKey(), 'x').resource().my_wrapped_key })
    answer = syncAnswer({ revision: 2, collections: [rotated.resource(), unreadable], items: [rotated.item('neu'), revoked.item('r2')] })
    const storing = vi.spyOn(device.services.database, 'applySync').mockRejectedValueOnce(new Error('disk full'))
    await expect(device.vault.syncNow()).resolves.toBe(false)
    expect([device.vault.syncState, titles(device.vault)]).toEqual(['error', ['alt', 'r1']])

    storing.mockRestore()
    await expect(device.vault.syncNow()).resolves.toBe(true)
    expect(titles(device.vault)).toEqual(['alt', 'damaged:decrypt_failed', 'neu'])
    expect(device.vault.collectionById(revoked.id)?.state.kind).toBe('damaged')
  })

  it('writes an answer that arrives after a reset to the database only; the next hydrate shows it', async () => {
    let release!: () => void
    const gate = new Promise<void>((resolve) => (release = resolve))
    const device = await deviceWithSyncs(() => ({ body: syncAnswer() }))
    const c = collectionFor(device.publicKey, 'Privat')
    const server = routedFetch({
      'GET /sync': async () => {
        await gate
        return { body: syncAnswer({ revision: 4, collections: [c.resource()], items: [c.item('spät')] }) }
      },
    })
    device.services.client.setFetch(server.fetch)
    const running = device.vault.syncNow()
    await Promise.resolve()
    device.vault.reset()
    release()
    await expect(running).resolves.toBe(false)
    expect(device.vault.entries).toEqual([])
    await device.vault.hydrate()
    expect(titles(device.vault)).toEqual(['spät'])
  })

  it('never brings back a database that a sign-out deleted while the answer was on its way', async () => {
    let release!: () => void
    const gate = new Promise<void>((resolve) => (release = resolve))
    const device = await deviceWithSyncs(() => ({ body: syncAnswer() }))
    const c = collectionFor(device.publicKey, 'Privat')
    device.services.client.setFetch(
      routedFetch({
        'GET /sync': async () => {
          await gate
          return { body: syncAnswer({ revision: 4, collections: [c.resource()], items: [c.item('spät')] }) }
        },
      }).fetch,
    )
    const running = device.vault.syncNow()
    await new Promise((resolve) => setTimeout(resolve, 0))
    device.vault.reset()
    await device.services.database.deleteDatabase()
    release()
    await expect(running).resolves.toBe(false)
    expect((await device.services.database.readVault()).items).toEqual([])
  })

  it('reports a network failure as offline without throwing', async () => {
    const device = await deviceWithSyncs(() => new TypeError('Failed to fetch'))
    await expect(device.vault.syncNow()).resolves.toBe(false)
    expect([device.vault.syncState, device.vault.online]).toEqual(['offline', false])
  })
})

