import type { VaultMemory } from './vaultMemory'

/** Entries indexed between two checks of the time left. */
const SLICE = 50
/** With no idle time at all, a slice still runs after this long. */
const IDLE_TIMEOUT_MS = 500
/**
 * Longest run of indexing in one idle callback. The browser grants idle periods of up to 50 ms; a
 * key pressed meanwhile would wait for the rest of it, so the work stops well before.
 */
export const IDLE_BUDGET_MS = 8

type Deadline = { timeRemaining: () => number; didTimeout: boolean }

export interface IdleScheduler {
  whenIdle(work: (deadline: Deadline) => void): void
  now(): number
}

const browserScheduler: IdleScheduler = {
  whenIdle(work) {
    if (typeof requestIdleCallback === 'function') requestIdleCallback(work, { timeout: IDLE_TIMEOUT_MS })
    else setTimeout(() => work({ timeRemaining: () => 0, didTimeout: true }), 0)
  },
  now: () => performance.now(),
}

/**
 * Makes the search texts of the entries a hydrate left unindexed while the page has nothing else
 * to do, so that opening the vault paints the list first. Each idle callback works at most
 * `IDLE_BUDGET_MS` (one slice when the browser had no idle time and the timeout ran it); a last
 * one builds the search corpus. Stops
 * when `current()` turns false; a search before the end indexes the rest itself
 * (`VaultMemory.indexAll`).
 */
export function indexWhenIdle(memory: VaultMemory, current: () => boolean, scheduler: IdleScheduler = browserScheduler): void {
  const step = (deadline: Deadline) => {
    if (!current()) return
    const until = scheduler.now() + IDLE_BUDGET_MS
    let done = memory.indexSome(SLICE)
    while (!done && deadline.timeRemaining() > 1 && scheduler.now() < until) done = memory.indexSome(SLICE)
    scheduler.whenIdle(done ? prepare : step)
  }
  // The search corpus in a turn of its own (about 10 ms for 10,000 entries), so the first key
  // typed does not wait for it.
  const prepare = () => {
    if (current()) memory.index.prepare()
  }
  if (!memory.fullyIndexed) scheduler.whenIdle(step)
}
