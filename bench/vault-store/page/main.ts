import { initSodium } from '@/vault/crypto/sodium'
import { createBenchDevice } from './benchDevice'
import { measureFirstSync, type FirstSyncFigures } from './measureFirstSync'
import { measureHydrate, type HydrateFigures } from './measureHydrate'
import { measureSearch, type SearchFigures } from './measureSearch'

export interface BenchRequest {
  entries: number
  rounds: number
  searchRounds: number
  syncRounds: number
  /** The seeded server account; without it the first sync is not measured. */
  server: { userId: string; token: string; collectionId: string } | null
}

export interface BenchFigures {
  userAgent: string
  hydrate: HydrateFigures
  search: SearchFigures
  firstSync: FirstSyncFigures | null
}

/** Called by the driver with `page.evaluate`; the token never appears in a URL. */
async function runBench(request: BenchRequest): Promise<BenchFigures> {
  await initSodium()
  const local = createBenchDevice(request.server?.userId ?? crypto.randomUUID(), null)
  const hydrate = await measureHydrate(local, request.entries, request.rounds)
  const search = await measureSearch(local.vault, request.searchRounds)
  local.vault.reset()
  await local.services.database.deleteDatabase()
  let firstSync: FirstSyncFigures | null = null
  if (request.server && request.syncRounds > 0) {
    const remote = createBenchDevice(request.server.userId, request.server.token)
    firstSync = await measureFirstSync(remote, request.server.collectionId, request.syncRounds)
    remote.vault.reset()
    await remote.services.database.deleteDatabase()
  }
  return { userAgent: navigator.userAgent, hydrate, search, firstSync }
}

Object.assign(window, { runBench })
