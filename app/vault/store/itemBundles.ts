import type { Item } from '@/core/api/endpoints/wireTypes'
import { isTombstone } from '@/vault/errors/appError'

/**
 * The local database keeps a collection's items in bundles of several items, not one record per
 * item: Chromium spends most of a large read on the records themselves (looking each one up,
 * handing each one over, deserialising it), so 10,000 items read as about 260 records much faster
 * than as 10,000. Each item stays exactly the sealed record the server sent; a bundle only groups
 * them, so a damaged item still damages its own entry alone, and a damaged bundle its own items.
 *
 * An item's bundle follows from its collection and a hash of its id, so finding, replacing or
 * deleting one item touches one known bundle and needs no index.
 */
export const BUNDLES_PER_COLLECTION = 256

/** The stored form, keyed by `[collection_id, bucket]`. */
export interface ItemBundle {
  collection_id: string
  bucket: number
  items: Item[]
}

export type BundleKey = [collectionId: string, bucket: number]

/** FNV-1a over the id's characters: ids of any shape spread evenly over the buckets. */
export function bucketOf(itemId: string): number {
  let hash = 0x811c9dc5
  for (let i = 0; i < itemId.length; i++) {
    hash ^= itemId.charCodeAt(i)
    hash = Math.imul(hash, 0x01000193)
  }
  return (hash >>> 0) % BUNDLES_PER_COLLECTION
}

/** A damaged record may lack its collection: its item still gets a bundle (and shows as damaged). */
function collectionOf(item: Item): string {
  return typeof item.collection_id === 'string' ? item.collection_id : ''
}

export function bundleKeyOf(item: Item): BundleKey {
  return [collectionOf(item), bucketOf(String(item.id))]
}

/** Every bundle of one collection. */
export function collectionBundles(collectionId: string): IDBKeyRange {
  return IDBKeyRange.bound([collectionId, 0], [collectionId, BUNDLES_PER_COLLECTION])
}

/**
 * The items of a stored bundle, or null when the record is not a bundle at all (damaged): its
 * items are then lost to this copy, and nothing else. Entries that are not records are left out.
 */
export function bundleItems(value: unknown): Item[] | null {
  const items = (value as Partial<ItemBundle> | null | undefined)?.items
  if (!Array.isArray(items)) return null
  return items.filter((item): item is Item => typeof item === 'object' && item !== null && 'id' in item)
}

/** How an item reaches a bundle: as given (a write), or not over a newer stored revision (a sync). */
export type MergeRule = 'replace' | 'keep-newer'

/**
 * Applies records to a bundle's items in order: a tombstone removes the item, a live record takes
 * its place (under `keep-newer` only when the stored revision is not higher) or joins the bundle.
 */
export function mergeIntoBundle(stored: readonly Item[], records: readonly Item[], rule: MergeRule): Item[] {
  const byId = new Map(stored.map((item) => [item.id, item]))
  for (const record of records) {
    if (isTombstone(record)) {
      byId.delete(record.id)
      continue
    }
    const previous = byId.get(record.id)
    if (rule === 'keep-newer' && previous && previous.revision > record.revision) continue
    byId.set(record.id, record)
  }
  return [...byId.values()]
}

/** Records grouped by the bundle they belong to, in the order given. */
export function groupByBundle(records: readonly Item[]): Map<string, { key: BundleKey; records: Item[] }> {
  const groups = new Map<string, { key: BundleKey; records: Item[] }>()
  for (const record of records) {
    const key = bundleKeyOf(record)
    const name = `${key[1]}:${key[0]}`
    const group = groups.get(name)
    if (group) group.records.push(record)
    else groups.set(name, { key, records: [record] })
  }
  return groups
}
