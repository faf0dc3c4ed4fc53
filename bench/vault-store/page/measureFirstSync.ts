import type { SyncAnswer } from '@/core/api/endpoints/sync'
import { rekeyCollection } from '../../support/rekeyCollection'
import type { BenchDevice } from './benchDevice'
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

export async function measureFirstSync(device: BenchDevice, collectionId: string, rounds: number): Promise<FirstSyncFigures> {
  const { services, vault } = device
  const { key, items } = await rekeyCollection(services.api, collectionId, device.publicKey)
  key.fill(0)
  const count = items.length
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
