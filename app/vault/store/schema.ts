import type { Item } from '@/core/api/endpoints/wireTypes'
import { groupByBundle, type ItemBundle } from './itemBundles'

/** Version 1 kept one record per item in `items`, with an index by collection. */
const ITEMS_V1 = 'items'
const BUNDLES = 'item_bundles'

function createBundleStore(database: IDBDatabase): IDBObjectStore {
  return database.createObjectStore(BUNDLES, { keyPath: ['collection_id', 'bucket'] })
}

/**
 * Brings the local database from `oldVersion` to the current one inside the upgrade transaction:
 * a failure aborts the upgrade and leaves the database as it was. A new database gets the
 * current schema at once.
 */
export function upgradeSchema(database: IDBDatabase, transaction: IDBTransaction, oldVersion: number): void {
  if (oldVersion < 1) {
    database.createObjectStore('session')
    database.createObjectStore('account')
    database.createObjectStore('collections', { keyPath: 'id' })
    database.createObjectStore('meta')
    database.createObjectStore('verified_keys', { keyPath: 'user_id' })
    createBundleStore(database)
    return
  }
  if (oldVersion < 2) moveItemsIntoBundles(database, transaction)
}

/**
 * Version 1 to 2: every stored item record goes, unchanged, into the bundle of its collection and
 * id; then the old store goes. Records are moved as they are, damaged ones too (they show as
 * damaged entries as before).
 */
function moveItemsIntoBundles(database: IDBDatabase, transaction: IDBTransaction): void {
  const bundles = createBundleStore(database)
  const reading = transaction.objectStore(ITEMS_V1).getAll()
  reading.onsuccess = () => {
    for (const { key, records } of groupByBundle(reading.result as Item[]).values()) {
      bundles.put({ collection_id: key[0], bucket: key[1], items: records } satisfies ItemBundle)
    }
    database.deleteObjectStore(ITEMS_V1)
  }
}
