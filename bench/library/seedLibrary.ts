import type { SignedInApi } from '../../tests/e2e/support/pageAccounts'
import { createFirstAdministrator } from '../../tests/e2e/support/pageAccounts'
import { newUuid } from '@/vault/crypto/ids'
import { sealEntry } from '@/vault/records/sealEntry'
import { benchRecords } from '../support/benchRecords'
import { rekeyCollection } from '../support/rekeyCollection'

/** The person the benchmark signs in as, through the page's own forms. */
export const BENCH_ACCOUNT = { name: 'Bench', email: 'bench@example.test', password: 'Tresor Bank Sommer Wiese 42' }

/** Requests in flight while the entries are stored: the server writes one at a time anyway. */
const IN_FLIGHT = 6

/**
 * A fresh server's first account, made by the page's own registration code (so that it signs in
 * with a password, which the seeding tool's accounts cannot), with `count` entries of the bench
 * mix in its personal collection, each sealed by the page's code and stored through the API.
 */
export async function seedLibraryVault(baseUrl: string, count: number): Promise<void> {
  const { api, publicKey } = await createFirstAdministrator(baseUrl, BENCH_ACCOUNT)
  const personal = (await api.sync(0)).collections.find((collection) => collection.is_personal)
  if (!personal) throw new Error('the new account has no personal collection')
  // The registration wiped the collection key it made; a rotation gives the bench one it knows.
  const { key, keyVersion } = await rekeyCollection(api, personal.id, publicKey)
  try {
    await storeEntries(api, personal.id, key, keyVersion, count)
  } finally {
    key.fill(0)
  }
}

async function storeEntries(api: SignedInApi, collectionId: string, key: Uint8Array, keyVersion: number, count: number): Promise<void> {
  const records = benchRecords(count)
  let next = 0
  const storeNext = async (): Promise<void> => {
    while (next < records.length) {
      const record = records[next++]!
      const id = newUuid()
      await api.createItem(collectionId, id, { key_version: keyVersion, encrypted_payload: sealEntry(key, record, id, collectionId) })
    }
  }
  await Promise.all(Array.from({ length: IN_FLIGHT }, storeNext))
}
