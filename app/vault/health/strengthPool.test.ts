import { describe, expect, it, vi } from 'vitest'
import { passwordStrength } from './passwordStrength'
import { estimateScore } from './strengthScore'
import type { StrengthAnswer, StrengthRequest } from './strength.worker'
import { createStrengthPool, poolSize, POOL_BATCH_SIZE, type WorkerFactory } from './strengthPool'

// Scores of the estimate on the page's thread before the estimates moved into workers.
const PINNED: Array<[string, number]> = [
  ['123456', 0], ['password', 0], ['Passwort1', 1], ['qwertz', 1], ['hallo123', 1], ['Sommer2024', 1],
  ['Schalke04', 1], ['iloveyou', 0], ['letmein!', 1], ['Dragon', 0], ['Mustermann', 2], ['Berlin1990', 1],
  ['abc123abc', 1], ['zxcvbnm,', 1], ['Kennwort!', 1], ['correct horse', 3], ['Tr0ub4dor&3', 4], ['Anna-Lena1985', 4],
  ['P@ssw0rd', 0], ['Hund Katze Maus', 4], ['ß€öäü!1', 2], ['Correct Horse Battery Staple', 4], ['vN7#qL2!xR9@wT4$zK6%', 4],
  ['Xq7!vB2#mLp', 4], ['Kiefer Laterne Quark Ozean', 4], ['qayxswedc', 2], ['1q2w3e4r5t', 0], ['gehe1m!', 1],
  ['Fußball-Weltmeister', 3], ['😀🐸🚀🎲pw', 3],
]

/** Runs the worker's protocol in this thread: what the module worker does, message for message. */
function inProcessWorkers(log: { created: number; batches: number[]; terminated: number }, rate: (password: string, userInputs?: string[]) => Promise<number> = estimateScore): WorkerFactory {
  return () => {
    log.created++
    const listeners: Array<(event: MessageEvent<StrengthAnswer>) => void> = []
    return {
      addEventListener: (type: string, listener: never) => void (type === 'message' && listeners.push(listener)),
      postMessage: (request: StrengthRequest) => {
        log.batches.push(request.passwords.length)
        void (async () => {
          const scores: number[] = []
          for (const password of request.passwords) scores.push(await rate(password, request.userInputs))
          listeners.forEach((listener) => listener({ data: { id: request.id, scores } } as MessageEvent<StrengthAnswer>))
        })()
      },
      terminate: () => void log.terminated++,
    } as unknown as ReturnType<WorkerFactory>
  }
}

describe('the strength pool', () => {
  it('gives every password the score of the estimate on the page\'s thread', async () => {
    const log = { created: 0, batches: [] as number[], terminated: 0 }
    // More workers allowed than there are batches: only one worker per batch is started.
    const pool = createStrengthPool(12, inProcessWorkers(log))
    const scores = new Map<string, number>()
    await pool.rate(PINNED.map(([password]) => password), (passwords, batch) => passwords.forEach((password, index) => scores.set(password, batch[index]!)))
    expect(PINNED.map(([password]) => [password, scores.get(password)])).toEqual(PINNED)
    const batches = Math.ceil(PINNED.length / POOL_BATCH_SIZE)
    expect(log.created).toBe(batches)
    expect(log.batches).toEqual([...Array.from({ length: batches - 1 }, () => POOL_BATCH_SIZE), PINNED.length - (batches - 1) * POOL_BATCH_SIZE])
  })

  it('hands out no more batches once the run is outdated, and terminate ends the workers and what waits', async () => {
    const log = { created: 0, batches: [] as number[], terminated: 0 }
    const pool = createStrengthPool(2, inProcessWorkers(log, () => new Promise<number>(() => undefined)))
    const passwords = Array.from({ length: 200 }, (_, index) => `pw-${index}`)
    const running = pool.rate(passwords, () => undefined)
    pool.terminate()
    await expect(running).rejects.toThrow('Strength pool ended')
    expect([log.created, log.terminated, log.batches]).toEqual([2, 2, [POOL_BATCH_SIZE, POOL_BATCH_SIZE]])

    const again = { created: 0, batches: [] as number[], terminated: 0 }
    let keep = true
    const second = createStrengthPool(1, inProcessWorkers(again, async () => 1))
    await second.rate(passwords, () => (keep = false), { keepGoing: () => keep })
    expect(again.batches).toEqual([POOL_BATCH_SIZE])
  })

  it('hands out each batch only when the pace lets it, and none after the run is outdated while waiting', async () => {
    const log = { created: 0, batches: [] as number[], terminated: 0 }
    const pool = createStrengthPool(2, inProcessWorkers(log, async () => 1))
    const gates: Array<() => void> = []
    let keep = true
    const pace = () => new Promise<void>((resolve) => gates.push(resolve))
    const running = pool.rate(Array.from({ length: 4 * POOL_BATCH_SIZE }, (_, index) => `pw-${index}`), () => undefined, { keepGoing: () => keep, pace })
    await Promise.resolve()
    expect([gates.length, log.batches.length]).toEqual([2, 0])
    gates.shift()!()
    await vi.waitFor(() => expect(gates.length).toBe(2))
    expect(log.batches).toEqual([POOL_BATCH_SIZE])
    keep = false
    gates.splice(0).forEach((open) => open())
    await running
    expect(log.batches).toEqual([POOL_BATCH_SIZE])
  })

  it('estimates one password with the user\'s own texts as known words, by the first worker', async () => {
    const log = { created: 0, batches: [] as number[], terminated: 0 }
    const pool = createStrengthPool(3, inProcessWorkers(log))
    const password = 'qwilhelmine.kowalczyk@example.org'
    const known = await pool.estimate(password, ['Wilhelmine Kowalczyk', 'wilhelmine.kowalczyk@example.org'])
    expect(known).toBe((await passwordStrength(password, ['Wilhelmine Kowalczyk', 'wilhelmine.kowalczyk@example.org'])).score)
    expect(known).toBeLessThan(await pool.estimate(password))
    pool.warm()
    expect([log.created, log.batches]).toEqual([1, [1, 1, 0]])
  })

  it.each([
    [1, 1],
    [2, 1],
    [3, 2],
    [16, 4],
  ])('uses %i cores as %i workers', (cores, workers) => {
    expect(poolSize(cores)).toBe(workers)
  })
})
