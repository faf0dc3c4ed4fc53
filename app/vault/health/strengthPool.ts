import type { StrengthAnswer, StrengthRequest } from './strength.worker'

export interface RatePacing {
  /** Asked before every batch; false hands out no more (a newer run took over). */
  keepGoing?: () => boolean
  /** Awaited before every batch is handed out: the run waits while the page needs the machine. */
  pace?: () => Promise<void>
}

/** Rates passwords in batches; `onBatch` hears each finished batch as soon as it is back. */
export interface StrengthPool {
  rate(passwords: readonly string[], onBatch: (passwords: string[], scores: number[]) => void, pacing?: RatePacing): Promise<void>
  /** One password's score, the user's own texts counting as known words; by the first worker. */
  estimate(password: string, userInputs?: readonly string[]): Promise<number>
  /** Lets the first worker load its dictionaries now, before anything is asked. */
  warm(): void
  terminate(): void
}

/** Small enough that a batch already handed out when the user acts again is done within a frame or two. */
export const POOL_BATCH_SIZE = 5
export const POOL_MAX_WORKERS = 4

export type WorkerFactory = () => Pick<Worker, 'postMessage' | 'terminate' | 'addEventListener'>

const moduleWorker: WorkerFactory = () => new Worker(new URL('./strength.worker.ts', import.meta.url), { type: 'module' })

/** One core stays with the page (and the rest of the machine) so the interface keeps its pace. */
export function poolSize(cores = globalThis.navigator?.hardwareConcurrency ?? 1): number {
  return Math.max(1, Math.min(POOL_MAX_WORKERS, cores - 1))
}

/**
 * One worker per core but the page's own (at least one, at most four), each loading the
 * dictionaries once. Batches are handed out as workers come free, so a slow batch does not hold
 * the others back. `terminate` ends every worker and rejects what is still waiting.
 */
export function createStrengthPool(size = poolSize(), factory: WorkerFactory = moduleWorker): StrengthPool {
  const workers: Array<ReturnType<WorkerFactory>> = []
  const waiting = new Map<number, { resolve: (scores: number[]) => void; reject: (error: Error) => void }>()
  let nextId = 0
  let ended = false

  function worker(index: number): ReturnType<WorkerFactory> {
    let existing = workers[index]
    if (!existing) {
      existing = factory()
      existing.addEventListener('message', (event) => {
        const answer = (event as MessageEvent<StrengthAnswer>).data
        const pending = waiting.get(answer.id)
        if (!pending) return
        waiting.delete(answer.id)
        if (answer.scores) pending.resolve(answer.scores)
        else pending.reject(new Error(`Strength estimate failed: ${answer.error ?? 'unknown'}`))
      })
      existing.addEventListener('error', () => {
        for (const pending of waiting.values()) pending.reject(new Error('Strength worker failed'))
        waiting.clear()
      })
      workers[index] = existing
    }
    return existing
  }

  function send(index: number, passwords: string[], userInputs: readonly string[] = []): Promise<number[]> {
    if (ended) return Promise.reject(new Error('Strength pool ended'))
    const id = ++nextId
    return new Promise((resolve, reject) => {
      waiting.set(id, { resolve, reject })
      worker(index).postMessage({ id, passwords, userInputs: [...userInputs] } satisfies StrengthRequest)
    })
  }

  async function rate(
    passwords: readonly string[],
    onBatch: (passwords: string[], scores: number[]) => void,
    { keepGoing = () => true, pace }: RatePacing = {},
  ): Promise<void> {
    let next = 0
    const lane = async (index: number) => {
      while (next < passwords.length && keepGoing()) {
        if (pace) {
          await pace()
          if (next >= passwords.length || !keepGoing()) break
        }
        const batch = passwords.slice(next, next + POOL_BATCH_SIZE)
        next += batch.length
        onBatch(batch, await send(index, batch))
      }
    }
    const lanes = Math.min(size, Math.ceil(passwords.length / POOL_BATCH_SIZE))
    await Promise.all(Array.from({ length: lanes }, (_, index) => lane(index)))
  }

  async function estimate(password: string, userInputs: readonly string[] = []): Promise<number> {
    const [score] = await send(0, [password], userInputs)
    if (score === undefined) throw new Error('Strength worker gave no score')
    return score
  }

  function warm(): void {
    send(0, []).catch(() => undefined)
  }

  function terminate(): void {
    ended = true
    for (const each of workers) each?.terminate()
    workers.length = 0
    for (const pending of waiting.values()) pending.reject(new Error('Strength pool ended'))
    waiting.clear()
  }

  return { rate, estimate, warm, terminate }
}
