import type { ServerApi } from '@/core/api/endpoints'
import type { Item } from '@/core/api/endpoints/wireTypes'
import { buildCollectionMetadata, PERSONAL_COLLECTION_NAME, sealCollectionMetadata } from '@/vault/collections/collectionMetadata'
import { generateSymmetricKey } from '@/vault/crypto/envelope'
import { wrapKeyForRecipient } from '@/vault/crypto/wrappedKey'
import { sealEntry } from '@/vault/records/sealEntry'
import { benchRecords } from './benchRecords'

export interface RekeyedCollection {
  /** The new collection key; the caller wipes it. */
  key: Uint8Array
  keyVersion: number
  /** The collection's live items before the rotation, each now sealing a bench record. */
  items: Item[]
}

/**
 * Makes a collection the bench's own: a key rotation to a fresh key, wrapped for `publicKey` for
 * every active member, re-seals every live item with a bench record, in one request. The seeded
 * server holds items nobody can open; afterwards they are real sealed entries.
 */
export async function rekeyCollection(api: ServerApi, collectionId: string, publicKey: string): Promise<RekeyedCollection> {
  const answer = await api.sync(0)
  const collection = answer.collections.find((c) => c.id === collectionId)
  if (!collection) throw new Error(`collection ${collectionId} is not in the sync answer`)
  const items = answer.items.filter((item) => item.collection_id === collectionId && !item.deleted)
  const records = benchRecords(items.length)
  const key = generateSymmetricKey()
  try {
    await api.rotateKey(collectionId, {
      current_key_version: collection.key_version,
      encrypted_metadata: sealCollectionMetadata(key, buildCollectionMetadata(PERSONAL_COLLECTION_NAME), collectionId),
      members: (collection.members ?? [])
        .filter((member) => member.status === 'active')
        .map((member) => ({ user_id: member.user_id, wrapped_key: wrapKeyForRecipient(key, publicKey) })),
      items: items.map((item, i) => ({
        id: item.id,
        expected_revision: item.revision,
        encrypted_payload: sealEntry(key, records[i]!, item.id, collectionId),
      })),
    })
  } catch (error) {
    key.fill(0)
    throw error
  }
  return { key, keyVersion: collection.key_version + 1, items }
}
