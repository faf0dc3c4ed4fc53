import { fromBase64Url, utf8Encode } from '@/vault/crypto/encoding'
import { envelopeLabels } from '@/vault/crypto/labels'
import { requireSodium } from '@/vault/crypto/sodium'
import { openEntry } from '@/vault/records/sealEntry'
import { collectionFor, syncAnswer } from '@/vault/store/testing/vaultFixtures'
import type { BenchDevice } from './benchDevice'
import { benchRecords, sealedItems } from '../../support/benchRecords'
import { requireWholeVault } from './requireWholeVault'
import { measured, sample, withIdleWorkHeld, type Measured, type Sample } from './stats'

export interface HydrateFigures {
  entries: number
  seedMs: number
  hydrate: Measured
  /** The search texts, which hydrate leaves to idle time; made at once here, before the parts are timed. */
  indexAfterwards: Measured
  readInPages: Measured
  readAtOnce: Measured
  openEntries: Measured
  rawDecrypt: Measured
}

/**
 * Seeds the browser's IndexedDB with `count` sealed entries, then times, round by round, the
 * store's hydrate (read, decrypt, parse, publish), the search texts it leaves to idle time, and its
 * parts: the database read in
 * the pages hydrate uses (and, for comparison, in one `getAll`), opening every entry, and the bare
 * cipher over the same envelopes.
 */
export async function measureHydrate(device: BenchDevice, count: number, rounds: number): Promise<HydrateFigures> {
  const { services, vault, publicKey } = device
  const collection = collectionFor(publicKey, 'Privat', { personal: true })
  const userId = services.keyRing.userId!
  const items = sealedItems(benchRecords(count), { collectionId: collection.id, key: collection.key, userId })
  await services.database.deleteDatabase()
  const answer = syncAnswer({ revision: count, collections: [collection.resource()], items })
  const seed = await sample(() => services.database.applySync(answer, true))

  const sodium = requireSodium()
  const raw = items.map((item) => ({
    nonce: fromBase64Url(item.encrypted_payload!.n),
    ciphertext: fromBase64Url(item.encrypted_payload!.c),
    label: utf8Encode(envelopeLabels.item(item.id, collection.id)),
  }))
  const samples = {
    hydrate: [] as Sample[],
    indexAfterwards: [] as Sample[],
    readInPages: [] as Sample[],
    readAtOnce: [] as Sample[],
    openEntries: [] as Sample[],
    rawDecrypt: [] as Sample[],
  }
  const measureRound = async () => {
    vault.reset()
    samples.hydrate.push(await sample(() => vault.hydrate()))
    requireWholeVault(vault, count, 'hydrate')
    // Idle work is held back: a search makes the search texts hydrate left to idle time.
    samples.indexAfterwards.push(await sample(() => vault.search('')))
    samples.readInPages.push(
      await sample(() =>
        services.database.readVaultInPages(
          () => undefined,
          () => true,
        ),
      ),
    )
    samples.readAtOnce.push(await sample(() => services.database.readVault()))
    samples.openEntries.push(
      await sample(() => {
        for (const item of items) openEntry(collection.key, item.encrypted_payload, item.id, collection.id)
      }),
    )
    samples.rawDecrypt.push(
      await sample(() => {
        for (const { nonce, ciphertext, label } of raw) sodium.crypto_aead_xchacha20poly1305_ietf_decrypt(null, ciphertext, label, nonce, collection.key)
      }),
    )
  }
  await withIdleWorkHeld(async () => {
    for (let round = 0; round < rounds; round++) await measureRound()
  })
  return {
    entries: count,
    seedMs: seed.wall,
    hydrate: measured(samples.hydrate),
    indexAfterwards: measured(samples.indexAfterwards),
    readInPages: measured(samples.readInPages),
    readAtOnce: measured(samples.readAtOnce),
    openEntries: measured(samples.openEntries),
    rawDecrypt: measured(samples.rawDecrypt),
  }
}
