import type { SyncAnswer } from '@/core/api/endpoints/sync'
import { wipe } from '@/vault/crypto/encoding'
import { isTombstone } from '@/vault/errors/appError'
import type { CollectionKeyEntry, KeyRing } from '@/vault/keys/keyRing'
import { yieldToEventLoop } from './vaultSync'
import { isKeyedForMe, openCollectionKey, openItem, type EntryView } from './views'

const YIELD_EVERY = 400

/**
 * Opens the live items of a sync answer while the local database is still storing it (that
 * takes the browser's database process seconds for a large vault, during which the page would
 * otherwise wait). Each item is opened with the key the ring will hold for its collection once
 * the answer's collections are applied: the answer's own key, none for a collection the answer
 * makes pending, damaged or removed (or any not in a full sync), else the ring's current key.
 * Nothing reaches memory or the key ring here, so a failed write leaves both as they were.
 *
 * Gives one view per answer item (none for tombstones), or null once `current()` turns false.
 */
export async function openAnswerItems(
  answer: SyncAnswer,
  fullSync: boolean,
  ring: KeyRing,
  current: () => boolean,
): Promise<(EntryView | undefined)[] | null> {
  const identity = ring.require()
  const answerKeys = new Map<string, CollectionKeyEntry | undefined>()
  const removed = new Set(answer.removed_collection_ids)
  try {
    for (const collection of answer.collections) {
      wipe(answerKeys.get(collection.id)?.key)
      const opened = isKeyedForMe(collection) ? openCollectionKey(collection, identity) : null
      answerKeys.set(collection.id, opened ? { key: opened.key, version: collection.key_version } : undefined)
    }
    const keyOf = (collectionId: string) => {
      if (answerKeys.has(collectionId)) return answerKeys.get(collectionId)
      return fullSync || removed.has(collectionId) ? undefined : ring.collectionKey(collectionId)
    }
    const views: (EntryView | undefined)[] = []
    for (let i = 0; i < answer.items.length; i++) {
      const item = answer.items[i]!
      views.push(isTombstone(item) ? undefined : openItem(item, keyOf(item.collection_id)))
      if ((i + 1) % YIELD_EVERY === 0) {
        await yieldToEventLoop()
        if (!current()) return null
      }
    }
    return views
  } finally {
    for (const entry of answerKeys.values()) wipe(entry?.key)
  }
}
