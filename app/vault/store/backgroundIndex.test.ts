import { describe, expect, it, vi } from 'vitest'
import { KeyRing } from '@/vault/keys/keyRing'
import { indexedEntry } from '@/vault/search/testing/indexedEntry'
import { IDLE_BUDGET_MS, indexWhenIdle, type IdleScheduler } from './backgroundIndex'
import { VaultMemory } from './vaultMemory'

/** Idle callbacks run by hand; every reading of the clock moves it on by one millisecond. */
function handScheduler() {
  const waiting: Parameters<IdleScheduler['whenIdle']>[0][] = []
  let clock = 0
  const scheduler: IdleScheduler = { whenIdle: (work) => void waiting.push(work), now: () => clock++ }
  return {
    scheduler,
    /** Runs the next callback with that much idle time left (0: the browser's timeout ran it). */
    runNext(idleMs: number) {
      waiting.shift()!({ timeRemaining: () => idleMs, didTimeout: idleMs === 0 })
    },
    get waiting() {
      return waiting.length
    },
  }
}

function memoryWaiting(count: number): VaultMemory {
  const memory = new VaultMemory(new KeyRing())
  for (let i = 0; i < count; i++) memory.putEntryUnindexed(indexedEntry(`e${i}`, { title: `Eintrag ${i}` }, '2026-01-01T00:00:00Z'))
  return memory
}

describe('indexing after a hydrate', () => {
  it('works in short turns while the page is idle until every entry is searchable', () => {
    const memory = memoryWaiting(2000)
    const idle = handScheduler()
    indexWhenIdle(memory, () => true, idle.scheduler)
    idle.runNext(49)
    // A long idle period is not used up: the turn ends after its budget, with entries still waiting.
    expect([memory.fullyIndexed, memory.index.size <= IDLE_BUDGET_MS * 50, idle.waiting]).toEqual([false, true, 1])
    idle.runNext(0)
    while (!memory.fullyIndexed) idle.runNext(49)
    expect(memory.index.size).toBe(2000)
    // The search corpus is built in one more idle turn of its own.
    const prepare = vi.spyOn(memory.index, 'prepare')
    idle.runNext(49)
    expect([prepare.mock.calls.length, idle.waiting]).toEqual([1, 0])
  })

  it('does one slice when the browser had no idle time, and stops for good once the vault is closed', () => {
    const memory = memoryWaiting(300)
    const idle = handScheduler()
    let open = true
    indexWhenIdle(memory, () => open, idle.scheduler)
    idle.runNext(0)
    expect(memory.index.size).toBe(50)
    open = false
    idle.runNext(49)
    expect([memory.index.size, idle.waiting]).toEqual([50, 0])
  })
})
