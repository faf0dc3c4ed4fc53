import type { Collection, Item } from '@/core/api/endpoints/wireTypes'
import { buildCollectionMetadata, sealCollectionMetadata } from '@/vault/collections/collectionMetadata'
import { toBase64Url } from '@/vault/crypto/encoding'
import { generateSymmetricKey } from '@/vault/crypto/envelope'
import { newUuid } from '@/vault/crypto/ids'
import { generateKeyPair } from '@/vault/crypto/keyPair'
import { wrapKeyForRecipient } from '@/vault/crypto/wrappedKey'
import type { KeyRing } from '@/vault/keys/keyRing'
import { buildEntryRecord } from '@/vault/records/buildEntryRecord'
import { sealEntry } from '@/vault/records/sealEntry'

export const userId = '3f2a1b0c-9d8e-4f70-a1b2-c3d4e5f60718'

/** Opens the ring with a fresh key pair; yields the public key as the server knows it. */
export function openRing(ring: KeyRing): string {
  const pair = generateKeyPair()
  const publicKey = toBase64Url(pair.publicKey)
  ring.open(userId, pair.publicKey, pair.privateKey, generateSymmetricKey())
  return publicKey
}

/** A public key nobody in the test holds the private key of. */
export function strangerPublicKey(): string {
  return toBase64Url(generateKeyPair().publicKey)
}

export interface CollectionFixture {
  id: string
  key: Uint8Array
  resource: (changes?: Partial<Collection>) => Collection
  item: (title: string, changes?: Partial<Item> & { id?: string }) => Item
}

/**
 * A collection addressed to `publicKey`, with items sealed under its key. With `id` and a
 * `keyVersion`, it is that collection after a key rotation.
 */
export function collectionFor(publicKey: string, name: string, options: { personal?: boolean; id?: string; keyVersion?: number } = {}): CollectionFixture {
  const id = options.id ?? newUuid()
  const keyVersion = options.keyVersion ?? 1
  const key = generateSymmetricKey()
  const metadata = sealCollectionMetadata(key, buildCollectionMetadata(name), id)
  const wrapped = wrapKeyForRecipient(key, publicKey)
  return {
    id,
    key,
    resource: (changes = {}) => ({
      id,
      key_version: keyVersion,
      needs_key_rotation: false,
      is_personal: options.personal ?? false,
      revision: 1,
      item_count: 0,
      my_role: 'owner',
      my_status: 'active',
      my_wrapped_key: wrapped,
      encrypted_metadata: metadata,
      members: [],
      created_at: '2026-01-01T00:00:00Z',
      updated_at: '2026-01-01T00:00:00Z',
      ...changes,
    }),
    item: (title, changes = {}) => {
      const itemId = changes.id ?? newUuid()
      const record = buildEntryRecord({ type: 'password', title, password: 'pw' }, undefined, new Date('2026-01-02T00:00:00Z'))
      return {
        id: itemId,
        collection_id: id,
        revision: 1,
        key_version: keyVersion,
        created_by: userId,
        updated_by: userId,
        created_at: '2026-01-02T00:00:00Z',
        updated_at: '2026-01-02T00:00:00Z',
        encrypted_payload: sealEntry(key, record, itemId, id),
        deleted: false,
        ...changes,
      }
    },
  }
}

export function syncAnswer(changes: Partial<import('@/core/api/endpoints/sync').SyncAnswer> = {}) {
  return {
    revision: 1,
    collections: [],
    items: [],
    removed_collection_ids: [],
    full_collection_ids: [],
    favorites: null,
    pending_grants: [],
    ...changes,
  }
}
