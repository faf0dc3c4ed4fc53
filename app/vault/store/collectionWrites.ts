import { isApiError } from '@/core/api/apiError'
import type { Collection } from '@/core/api/endpoints/wireTypes'
import { buildCollectionMetadata, sealCollectionMetadata } from '@/vault/collections/collectionMetadata'
import { toBase64Url, wipe } from '@/vault/crypto/encoding'
import { generateSymmetricKey } from '@/vault/crypto/envelope'
import { newUuid } from '@/vault/crypto/ids'
import { wrapKeyForRecipient } from '@/vault/crypto/wrappedKey'
import { NotAllowedError, NotFoundError, RotationError } from '@/vault/errors/appError'
import type { CollectionKeyEntry } from '@/vault/keys/keyRing'
import { sealEntry } from '@/vault/records/sealEntry'
import type { StoreServices } from '@/core/storeServices'
import type { VaultMemory } from './vaultMemory'
import type { WriteContext } from './vaultStore'
import { yieldToEventLoop } from './vaultSync'
import type { CollectionView } from './views'

const ROTATION_ATTEMPTS = 3
const ROTATION_RETRY_CODES = ['rotation_set_mismatch', 'key_version_mismatch', 'revision_conflict']
const ROTATION_YIELD_EVERY = 200

export interface CollectionWriteDeps {
  services: StoreServices
  memory: VaultMemory
  runWrite: <T>(operation: (context: WriteContext) => Promise<T>) => Promise<T>
  requireManageable: (collectionId: string) => CollectionKeyEntry
  queueSync: () => void
}

/** Creating, renaming, deleting, leaving and re-keying collections. */
export function createCollectionWrites({ services, memory, runWrite, requireManageable, queueSync }: CollectionWriteDeps) {
  const { api, database, keyRing } = services

  /** Applies one collection resource fetched by the caller; called from inside `runWrite`. */
  async function applyCollectionResource(resource: Collection): Promise<CollectionView> {
    await database.storeCollection(resource)
    const view = memory.applyCollection(resource)
    memory.publish()
    return view
  }

  function createCollection(name: string, color?: string): Promise<CollectionView> {
    return runWrite(async () => {
      const metadata = buildCollectionMetadata(name, color)
      const id = newUuid()
      const key = generateSymmetricKey()
      try {
        const identity = keyRing.require()
        const created = await api.createCollection(
          id,
          sealCollectionMetadata(key, metadata, id),
          wrapKeyForRecipient(key, toBase64Url(identity.publicKey)),
        )
        const view = await applyCollectionResource(created)
        queueSync()
        return view
      } finally {
        wipe(key)
      }
    })
  }

  function updateCollection(collectionId: string, changes: { name?: string; color?: string }): Promise<CollectionView> {
    return runWrite(async ({ withKeyRetry }) => {
      requireManageable(collectionId)
      const updated = await withKeyRetry(() => {
        const key = requireManageable(collectionId)
        const current = memory.collectionsById.get(collectionId)!.state
        const metadata = buildCollectionMetadata(changes.name ?? current.name, changes.color ?? current.color)
        return api.updateCollection(collectionId, sealCollectionMetadata(key.key, metadata, collectionId), key.version)
      })
      return applyCollectionResource(updated)
    })
  }

  async function forget(collectionId: string): Promise<void> {
    await database.removeCollection(collectionId)
    memory.dropCollection(collectionId)
    memory.publish()
  }

  function deleteCollection(collectionId: string): Promise<void> {
    return runWrite(async () => {
      requireManageable(collectionId)
      if (memory.collectionsById.get(collectionId)!.isPersonal) throw new NotAllowedError('Die Collection „Privat“ lässt sich nicht löschen.')
      await api.deleteCollection(collectionId)
      await forget(collectionId)
    })
  }

  function leaveCollection(collectionId: string): Promise<void> {
    return runWrite(async () => {
      const collection = memory.collectionsById.get(collectionId)
      if (!collection) throw new NotFoundError('Diese Collection existiert nicht.')
      if (collection.isPersonal) throw new NotAllowedError('Die Collection „Privat“ lässt sich nicht verlassen.')
      await api.removeMember(collectionId, keyRing.require().userId)
      await forget(collectionId)
      queueSync()
    })
  }

  /** One attempt: everything re-sealed under a fresh key and sent as one request. */
  async function rotateOnce(collectionId: string, context: WriteContext, progress: (done: number, total: number) => void): Promise<void> {
    await context.sync()
    const current = requireManageable(collectionId)
    const collection = memory.collectionsById.get(collectionId)!
    const entries = [...memory.entriesById.values()].filter((entry) => entry.collectionId === collectionId)
    if (entries.some((entry) => entry.state.kind !== 'ok')) {
      throw new RotationError('Einige Einträge dieser Collection sind beschädigt. Der Schlüssel kann nicht erneuert werden.')
    }
    const key = generateSymmetricKey()
    try {
      const members = collection.members
        .filter((member) => member.status === 'active')
        .map((member) => ({ user_id: member.user_id, wrapped_key: wrapKeyForRecipient(key, member.public_key) }))
      const items = []
      for (const [index, entry] of entries.entries()) {
        if (entry.state.kind !== 'ok') continue
        items.push({ id: entry.id, expected_revision: entry.revision, encrypted_payload: sealEntry(key, entry.state.payload, entry.id, collectionId) })
        progress(index + 1, entries.length)
        if ((index + 1) % ROTATION_YIELD_EVERY === 0) await yieldToEventLoop()
      }
      const metadata = buildCollectionMetadata(collection.state.name, collection.state.color)
      await api.rotateKey(collectionId, {
        current_key_version: current.version,
        encrypted_metadata: sealCollectionMetadata(key, metadata, collectionId),
        members,
        items,
      })
    } finally {
      wipe(key)
    }
    await context.sync()
  }

  function rotateKey(collectionId: string, progress: (done: number, total: number) => void = () => undefined): Promise<void> {
    return runWrite(async (context) => {
      requireManageable(collectionId)
      for (let attempt = 1; attempt <= ROTATION_ATTEMPTS; attempt++) {
        try {
          await rotateOnce(collectionId, context, progress)
          return
        } catch (error) {
          if (!isApiError(error) || !ROTATION_RETRY_CODES.includes(error.code)) throw error
        }
      }
      throw new RotationError()
    })
  }

  return { applyCollectionResource, createCollection, updateCollection, deleteCollection, leaveCollection, rotateKey }
}
