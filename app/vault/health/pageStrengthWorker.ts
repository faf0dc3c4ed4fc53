import { createStrengthPool, type StrengthPool } from './strengthPool'

let shared: StrengthPool | null | undefined

/**
 * The page's one strength worker for single estimates (badges, meters, the master-password rule),
 * kept for the page's life; the health report has a pool of its own that locking ends. Null where
 * there are no workers (tests in Node), or after the worker failed.
 */
export function pageStrengthWorker(): StrengthPool | null {
  if (shared === undefined) shared = typeof Worker === 'function' && typeof window !== 'undefined' ? createStrengthPool(1) : null
  return shared
}

/** A worker that failed once is not asked again: the page estimates on its own from then on. */
export function retirePageStrengthWorker(worker: StrengthPool): void {
  if (shared !== worker) return
  worker.terminate()
  shared = null
}
