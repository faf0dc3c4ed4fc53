import type { VaultMemory } from './vaultMemory'

/** Entries indexed between two checks of the time left. */
const SLICE = 100
/** With no idle time at all, a slice still runs after this long. */
const IDLE_TIMEOUT_MS = 500

type Deadline = { timeRemaining: () => number; didTimeout: boolean }

function whenIdle(work: (deadline: Deadline) => void): void {
  if (typeof requestIdleCallback === 'function') requestIdleCallback(work, { timeout: IDLE_TIMEOUT_MS })
  else setTimeout(() => work({ timeRemaining: () => 0, didTimeout: true }), 0)
}

/**
 * Makes the search texts of the entries a hydrate left unindexed while the page has nothing else
 * to do, so that opening the vault paints the list first. Stops when `current()` turns false; a
 * search before the end indexes the rest itself (`VaultMemory.indexAll`).
 */
export function indexWhenIdle(memory: VaultMemory, current: () => boolean): void {
  const step = (deadline: Deadline) => {
    if (!current()) return
    let done = memory.indexSome(SLICE)
    while (!done && deadline.timeRemaining() > 1) done = memory.indexSome(SLICE)
    if (!done) whenIdle(step)
  }
  if (!memory.fullyIndexed) whenIdle(step)
}
