import { defineStore } from 'pinia'
import { computed, ref } from 'vue'
import { isApiError } from '@/core/api/apiError'
import type { Item } from '@/core/api/endpoints/wireTypes'
import { ItemConflictError, LockedError, NotAllowedError, NotFoundError, OfflineError } from '@/vault/errors/appError'
import { storeServices } from '@/core/storeServices'
import { VaultMemory } from './vaultMemory'
import { applyAnswerToMemory, fetchChanges, isNetworkFailure, syncFailureMessage } from './vaultSync'
import { SerialQueue } from './serialQueue'
import { openAnswerItems } from './openAnswer'
import { indexWhenIdle } from './backgroundIndex'
import { createVaultReads } from './vaultReads'
import { createItemWrites } from './itemWrites'
import { createFavoriteWrites } from './favoriteWrites'
import { createCollectionWrites } from './collectionWrites'
import { completePendingGrants } from '@/vault/sharing/completePendingGrants'

export type SyncState = 'idle' | 'syncing' | 'offline' | 'error'

/** What write operations get from the pipeline. */
export interface WriteContext {
  /** Syncs from inside the pipeline (never queued, so it cannot wait on itself). */
  sync: () => Promise<boolean>
  /** Runs a server call; a `key_version_mismatch` syncs and runs it once more. */
  withKeyRetry: <T>(call: () => Promise<T>) => Promise<T>
  /** False once the store was reset after the operation started. */
  current: () => boolean
}

export const useVaultStore = defineStore('vault', () => {
  const services = storeServices()
  const { database, keyRing } = services
  const memory = new VaultMemory(keyRing)
  const queue = new SerialQueue()
  let generation = 0

  const syncState = ref<SyncState>('idle')
  const lastSyncedAt = ref<number | null>(null)
  const lastError = ref<string | null>(null)
  const ready = ref(false)

  /**
   * Reads the local copy page by page and opens each page while the database reads the next;
   * the event loop runs between the database's answers. The search texts are made afterwards,
   * while the page is idle (`indexWhenIdle`). A damaged bundle of the local copy makes the next
   * sync a full one, which brings its entries back.
   */
  async function hydrate(): Promise<void> {
    keyRing.require()
    const started = generation
    const current = () => started === generation
    const verified = await database.readVerifiedKeys()
    if (!current()) return
    memory.clear()
    for (const record of verified) memory.verifiedKeys.set(record.user_id, record)
    let local: Awaited<ReturnType<typeof database.readVaultInPages>>
    try {
      local = await database.readVaultInPages(
        (collections) => {
          if (current()) for (const collection of collections) memory.applyCollection(collection)
        },
        (items) => {
          if (!current()) return false
          for (const item of items) memory.applyItem(item, undefined, true)
          return true
        },
      )
    } catch (error) {
      // Nothing half-read stays behind: the store is as empty as after a reset.
      if (current()) {
        memory.clear()
        memory.publish()
      }
      throw error
    }
    if (!current()) return
    if (local.damagedBundles > 0) await database.forgetRevision()
    if (!current()) return
    memory.applyFavorites(local.favorites)
    memory.pendingGrants = local.pendingGrants
    memory.publish()
    ready.value = true
    indexWhenIdle(memory, current)
  }

  /** Up to three rounds: pending grants are attempted in the first two, each success syncs again. */
  async function runSync(round = 1): Promise<boolean> {
    if (!keyRing.isOpen) return false
    const started = generation
    const databaseEpoch = database.epoch
    const current = () => started === generation
    syncState.value = 'syncing'
    try {
      const { answer, fullSync } = await fetchChanges(services)
      // A late answer after a lock still reaches the local copy (the next unlock reads it), but
      // never a database that a sign-out deleted meanwhile: that would bring the data back.
      if (database.epoch !== databaseEpoch) return false
      // Opening the items needs no database, so it runs while the database stores the answer;
      // memory takes them only once the answer is stored.
      const [stored, opened] = await Promise.allSettled([
        database.applySync(answer, fullSync),
        openAnswerItems(answer, fullSync, keyRing, current),
      ])
      if (stored.status === 'rejected') throw stored.reason
      if (opened.status === 'rejected') throw opened.reason
      if (!current() || !opened.value) return false
      if (!(await applyAnswerToMemory(memory, answer, opened.value, fullSync, current))) return false
      syncState.value = 'idle'
      lastSyncedAt.value = services.now()
      lastError.value = null
      ready.value = true
      if (memory.pendingGrants.length > 0 && round < 3) {
        const outcome = await completePendingGrants(memory.pendingGrants, {
          api: services.api,
          keyRing,
          collectionById: (id) => memory.collectionsById.get(id),
          verifiedKeys: memory.verifiedKeys,
        })
        if (outcome.granted.length > 0 && current()) return runSync(round + 1)
      }
      return true
    } catch (error) {
      if (current()) {
        syncState.value = isNetworkFailure(error) ? 'offline' : 'error'
        lastError.value = isNetworkFailure(error) ? null : syncFailureMessage(error)
      }
      return false
    }
  }

  function syncNow(): Promise<boolean> {
    return queue.enqueueSync(() => runSync())
  }

  // Sends running side by side (a batch of new entries) that all meet a changed key share one sync.
  let keyResync: Promise<boolean> | null = null

  async function withKeyRetry<T>(call: () => Promise<T>): Promise<T> {
    try {
      return await call()
    } catch (error) {
      if (!isApiError(error) || error.code !== 'key_version_mismatch') throw error
      keyResync ??= runSync().finally(() => (keyResync = null))
      await keyResync
      return call()
    }
  }

  /** Every write goes through here: one at a time, behind earlier writes and syncs. */
  function runWrite<T>(operation: (context: WriteContext) => Promise<T>): Promise<T> {
    return queue.enqueue(async () => {
      if (!keyRing.isOpen) throw new LockedError()
      const started = generation
      const current = () => started === generation
      try {
        const result = await operation({ sync: () => runSync(), withKeyRetry, current })
        if (current() && syncState.value === 'offline') syncState.value = 'idle'
        return result
      } catch (error) {
        if (!isNetworkFailure(error)) throw error
        if (current()) syncState.value = 'offline'
        throw new OfflineError()
      }
    })
  }

  function reset(): void {
    generation++
    memory.clear()
    memory.publish()
    ready.value = false
    syncState.value = 'idle'
    lastError.value = null
  }

  const reads = createVaultReads(memory, keyRing)

  function requireWritable(collectionId: string) {
    const collection = memory.collectionsById.get(collectionId)
    if (!collection) throw new NotFoundError('Diese Collection existiert nicht.')
    if (!reads.canWrite(collectionId)) throw new NotAllowedError()
    const key = keyRing.collectionKey(collectionId)
    if (!key) throw new NotAllowedError()
    return key
  }

  function requireManageable(collectionId: string) {
    if (!memory.collectionsById.get(collectionId)) throw new NotFoundError('Diese Collection existiert nicht.')
    if (!reads.canManage(collectionId)) throw new NotAllowedError()
    const key = keyRing.collectionKey(collectionId)
    if (!key) throw new NotAllowedError()
    return key
  }

  /** A `revision_conflict` on an item call becomes the conflict of that item. */
  async function mapConflict<T>(itemId: string, call: () => Promise<T>): Promise<T> {
    try {
      return await call()
    } catch (error) {
      if (isApiError(error) && error.code === 'revision_conflict') {
        const current = (error.details?.current as Item | null | undefined) ?? null
        throw new ItemConflictError(itemId, current)
      }
      throw error
    }
  }

  const favorites = createFavoriteWrites({ services, memory, runWrite })
  const items = createItemWrites({
    services,
    memory,
    runWrite,
    requireWritable,
    mapConflict,
    queueSync: () => void syncNow(),
    replaceFavorite: favorites.replaceFavorite,
  })

  const collectionWrites = createCollectionWrites({ services, memory, runWrite, requireManageable, queueSync: () => void syncNow() })

  async function confirmFingerprint(userId: string, publicKey: string): Promise<void> {
    const record = { user_id: userId, public_key: publicKey, confirmed_at: new Date(services.now()).toISOString() }
    await database.storeVerifiedKey(record)
    memory.verifiedKeys.set(userId, record)
  }

  async function unconfirmFingerprint(userId: string): Promise<void> {
    await database.removeVerifiedKey(userId)
    memory.verifiedKeys.delete(userId)
  }

  return {
    syncState: computed(() => syncState.value),
    online: computed(() => syncState.value !== 'offline'),
    lastSyncedAt: computed(() => lastSyncedAt.value),
    lastError: computed(() => lastError.value),
    ready: computed(() => ready.value),
    ...reads,
    hydrate,
    syncNow,
    reset,
    runWrite,
    requireWritable,
    requireManageable,
    ...items,
    ...collectionWrites,
    verifiedKeyOf: (userId: string) => memory.verifiedKeys.get(userId),
    confirmFingerprint,
    unconfirmFingerprint,
    setFavorite: favorites.setFavorite,
    toggleFavorite: favorites.toggleFavorite,
    /** The search index as it stands; the library's query language reads it. */
    searchIndex: memory.index,
  }
})

export type VaultStore = ReturnType<typeof useVaultStore>
