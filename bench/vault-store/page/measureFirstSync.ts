import type { SyncAnswer } from '@/core/api/endpoints/sync'
import type { Item } from '@/core/api/endpoints/wireTypes'
import { buildCollectionMetadata, PERSONAL_COLLECTION_NAME, sealCollectionMetadata } from '@/vault/collections/collectionMetadata'
import { generateSymmetricKey } from '@/vault/crypto/envelope'
import { wrapKeyForRecipient } from '@/vault/crypto/wrappedKey'
import { sealEntry } from '@/vault/records/sealEntry'
import type { BenchDevice } from './benchDevice'
import { benchRecords } from './benchRecords'
import { requireWholeVault } from './requireWholeVault'
import { measured, sample, type Measured, type Sample } from './stats'

export interface FirstSyncFigures {
  entries: number
  answerBytes: number
  /** `syncNow()` on an empty local database until `ready`. */
  firstSync: Measured
  /** Its parts on their own: the request with its JSON parse, and storing the answer. */
  fetchAnswer: Measured
  storeAnswer: Measured
}

/**
 * The seeded server holds items this page cannot open. Rotating the collection's key to a key
 * wrapped for the bench's own key pair re-seals every item with a real entry, in one request.
 */
async function takeOverCollection(device: BenchDevice, collectionId: string): Promise<Item[]> {
  const { api } = device.services
  const answer = await api.sync(0)
  const collection = answer.collections.find((c) => c.id === collectionId)
  if (!collection) throw new Error(`first sync: collection ${collectionId} is not in the answer`)
  const items = answer.items.filter((item) => item.collection_id === collectionId && !item.deleted)
  const records = benchRecords(items.length)
  const key = generateSymmetricKey()
  await api.rotateKey(collectionId, {
    current_key_version: collection.key_version,
    encrypted_metadata: sealCollectionMetadata(key, buildCollectionMetadata(PERSONAL_COLLECTION_NAME), collectionId),
    members: (collection.members ?? [])
      .filter((member) => member.status === 'active')
      .map((member) => ({ user_id: member.user_id, wrapped_key: wrapKeyForRecipient(key, device.publicKey) })),
    items: items.map((item, i) => ({
      id: item.id,
      expected_revision: item.revision,
      encrypted_payload: sealEntry(key, records[i]!, item.id, collectionId),
    })),
  })
  key.fill(0)
  return items
}

export async function measureFirstSync(device: BenchDevice, collectionId: string, rounds: number): Promise<FirstSyncFigures> {
  const { services, vault } = device
  const count = (await takeOverCollection(device, collectionId)).length
  const samples = { firstSync: [] as Sample[], fetchAnswer: [] as Sample[], storeAnswer: [] as Sample[] }
  let answerBytes = 0
  for (let round = 0; round < rounds; round++) {
    vault.reset()
    await services.database.deleteDatabase()
    samples.firstSync.push(
      await sample(async () => {
        if (!(await vault.syncNow())) throw new Error(`first sync failed: ${vault.syncState} ${vault.lastError ?? ''}`)
      }),
    )
    requireWholeVault(vault, count, 'first sync')
    let answer: SyncAnswer | undefined
    samples.fetchAnswer.push(await sample(async () => (answer = await services.api.sync(0))))
    // Base64 and JSON marks only: as many bytes as characters.
    answerBytes = JSON.stringify(answer).length
    await services.database.deleteDatabase()
    samples.storeAnswer.push(await sample(() => services.database.applySync(answer!, true)))
  }
  return {
    entries: count,
    answerBytes,
    firstSync: measured(samples.firstSync),
    fetchAnswer: measured(samples.fetchAnswer),
    storeAnswer: measured(samples.storeAnswer),
  }
}
