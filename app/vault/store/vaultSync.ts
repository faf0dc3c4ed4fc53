import { isApiError } from '@/core/api/apiError'
import type { SyncAnswer } from '@/core/api/endpoints/sync'
import type { StoreServices } from '@/core/storeServices'
import type { VaultMemory } from './vaultMemory'
import type { EntryView } from './views'

export const SYNC_FAILED_MESSAGE = 'Synchronisierung fehlgeschlagen.'
const YIELD_EVERY = 400

/**
 * Lets the event loop run (input, rendering, timers) before the caller goes on. A message rather
 * than `setTimeout(0)`: browsers stretch nested zero timeouts to 4 ms, which a hydrate of 10,000
 * entries would pay 25 times for nothing.
 */
export function yieldToEventLoop(): Promise<void> {
  return new Promise((resolve) => {
    const { port1, port2 } = new MessageChannel()
    port1.onmessage = () => {
      port1.close()
      resolve()
    }
    port2.postMessage(null)
  })
}

/** Asks the server for everything since the stored cursor; a cursor it no longer knows restarts from 0. */
export async function fetchChanges(services: StoreServices): Promise<{ answer: SyncAnswer; fullSync: boolean }> {
  const cursor = await services.database.readRevision()
  try {
    return { answer: await services.api.sync(cursor), fullSync: cursor === 0 }
  } catch (error) {
    if (!isApiError(error) || error.code !== 'sync_cursor_invalid' || cursor === 0) throw error
    await services.database.clearVault()
    return { answer: await services.api.sync(0), fullSync: true }
  }
}

/**
 * The same answer applied to memory, in the order the local database got it, with its items
 * as `openAnswerItems` opened them. Yields every 400 items and gives up (false) as soon as
 * `current()` says the store was reset meanwhile.
 */
export async function applyAnswerToMemory(
  memory: VaultMemory,
  answer: SyncAnswer,
  opened: readonly (EntryView | undefined)[],
  fullSync: boolean,
  current: () => boolean,
): Promise<boolean> {
  if (fullSync) for (const id of [...memory.collectionsById.keys()]) memory.dropCollection(id)
  for (const id of answer.removed_collection_ids) memory.dropCollection(id)
  for (const collection of answer.collections) memory.applyCollection(collection)
  for (const id of answer.full_collection_ids) memory.dropEntriesOf(id)
  for (let i = 0; i < answer.items.length; i++) {
    memory.applyItem(answer.items[i]!, opened[i])
    if ((i + 1) % YIELD_EVERY === 0) {
      await yieldToEventLoop()
      if (!current()) return false
    }
  }
  memory.applyFavorites(answer.favorites)
  memory.pendingGrants = answer.pending_grants ?? []
  memory.publish()
  return true
}

export function isNetworkFailure(error: unknown): boolean {
  return isApiError(error) && error.code === 'network_error'
}

export function syncFailureMessage(error: unknown): string {
  return isApiError(error) ? error.message : SYNC_FAILED_MESSAGE
}
