import type { DatabaseRead, LongFrame } from './probe'
import type { LibraryPage } from './libraryPage'
import { BENCH_ACCOUNT } from './seedLibrary'

/** Object stores that hold the entries: their reads are the local copy being loaded. */
const ENTRY_STORES = new Set(['items', 'item_bundles'])

export interface UnlockRound {
  /** From the key derivation's answer to the painted first row: the figure against the target. */
  total: number
  derivation: number
  /** Private key, key ring and anything else before the first read of the local database. */
  beforeRead: number
  /** From the first read until the last page of entries arrived (opening runs in between). */
  readAndOpen: number
  /** From the last page of entries until a row is in the document. */
  publishAndRender: number
  paint: number
  entryReads: number
  /** The database's own time: each read of entries from its request to its answer, summed (one read is out at a time). */
  databaseWait: number
  /** Main-thread CPU from the Enter key to the painted row; derivation runs in a worker. */
  cpu: number
  longestFrame: LongFrame | null
}

export interface UnlockFigures {
  rounds: UnlockRound[]
  /** What the page does after the last unlock until it falls quiet (the security report, mostly). */
  afterwards: { wall: number; cpu: number }
}

/**
 * Locks, types the master password into the lock screen, presses Enter, until a list row is
 * painted; the next round locks again at once (locking stops the work an unlock starts).
 */
export async function measureUnlock(library: LibraryPage, rounds: number): Promise<UnlockFigures> {
  const results: UnlockRound[] = []
  for (let round = 0; round < rounds; round++) {
    await library.lock()
    await library.passwordField().fill(BENCH_ACCOUNT.password)
    await library.arm({ kind: 'firstRow' })
    const unlock = () =>
      library.measureCpu(async () => {
        await library.passwordField().press('Enter')
        return library.settled()
      })
    const { result: painted, cpu } = round === rounds - 1 ? await library.profiled('unlock', unlock) : await unlock()
    const seen = await library.probe((probe) => ({ keydowns: probe.keydowns, derived: probe.kdfAnswers, reads: probe.reads, longFrames: probe.longFrames }))
    const enter = seen.keydowns.find((key) => key.key === 'Enter')?.at ?? NaN
    const derived = seen.derived[seen.derived.length - 1] ?? NaN
    const reads = seen.reads.filter((read: DatabaseRead) => read.issued >= derived && read.issued <= painted.dom)
    const entryReads = reads.filter((read) => ENTRY_STORES.has(read.store))
    const firstRead = reads[0]?.issued ?? NaN
    const lastEntries = Math.max(...entryReads.map((read) => read.arrived))
    const during = seen.longFrames.filter((frame) => frame.start + frame.duration >= derived && frame.start <= painted.painted)
    results.push({
      total: painted.painted - derived,
      derivation: derived - enter,
      beforeRead: firstRead - derived,
      readAndOpen: lastEntries - firstRead,
      publishAndRender: painted.dom - lastEntries,
      paint: painted.painted - painted.dom,
      entryReads: entryReads.length,
      databaseWait: entryReads.reduce((sum, read) => sum + (read.arrived - read.issued), 0),
      cpu,
      longestFrame: during.sort((a, b) => b.duration - a.duration)[0] ?? null,
    })
  }
  return { rounds: results, afterwards: await library.quiet() }
}
