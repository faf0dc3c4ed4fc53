import { fromBase64Url, utf8Encode } from '@/vault/crypto/encoding'
import { envelopeLabels } from '@/vault/crypto/labels'
import { requireSodium } from '@/vault/crypto/sodium'
import { openEntry } from '@/vault/records/sealEntry'
import { collectionFor, syncAnswer } from '@/vault/store/testing/vaultFixtures'
import type { BenchDevice } from './benchDevice'
import { benchRecords, sealedItems } from './benchRecords'
import { requireWholeVault } from './requireWholeVault'
import { timeOnce, timings, type Timings } from './stats'

export interface HydrateFigures {
  entries: number
  seedMs: number
  hydrate: Timings
  readVault: Timings
  openEntries: Timings
  rawDecrypt: Timings
}

/**
 * Seeds the browser's IndexedDB with `count` sealed entries, then times, round by round, the
 * store's hydrate (read, decrypt, parse, index, publish) against its parts: the database read,
 * opening every entry, and the bare cipher over the same envelopes.
 */
export async function measureHydrate(device: BenchDevice, count: number, rounds: number): Promise<HydrateFigures> {
  const { services, vault, publicKey } = device
  const collection = collectionFor(publicKey, 'Privat', { personal: true })
  const userId = services.keyRing.userId!
  const items = sealedItems(benchRecords(count), { collectionId: collection.id, key: collection.key, userId })
  await services.database.deleteDatabase()
  const answer = syncAnswer({ revision: count, collections: [collection.resource()], items })
  const seedMs = await timeOnce(() => services.database.applySync(answer, true))

  const sodium = requireSodium()
  const raw = items.map((item) => ({
    nonce: fromBase64Url(item.encrypted_payload!.n),
    ciphertext: fromBase64Url(item.encrypted_payload!.c),
    label: utf8Encode(envelopeLabels.item(item.id, collection.id)),
  }))
  const samples = { hydrate: [] as number[], readVault: [] as number[], openEntries: [] as number[], rawDecrypt: [] as number[] }
  for (let round = 0; round < rounds; round++) {
    vault.reset()
    samples.hydrate.push(await timeOnce(() => vault.hydrate()))
    requireWholeVault(vault, count, 'hydrate')
    samples.readVault.push(await timeOnce(() => services.database.readVault()))
    samples.openEntries.push(
      await timeOnce(() => {
        for (const item of items) openEntry(collection.key, item.encrypted_payload, item.id, collection.id)
      }),
    )
    samples.rawDecrypt.push(
      await timeOnce(() => {
        for (const { nonce, ciphertext, label } of raw) sodium.crypto_aead_xchacha20poly1305_ietf_decrypt(null, ciphertext, label, nonce, collection.key)
      }),
    )
  }
  return {
    entries: count,
    seedMs,
    hydrate: timings(samples.hydrate),
    readVault: timings(samples.readVault),
    openEntries: timings(samples.openEntries),
    rawDecrypt: timings(samples.rawDecrypt),
  }
}
