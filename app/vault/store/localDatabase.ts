import type { Account, Collection, Favorites, Item, PendingGrant } from '@/core/api/endpoints/wireTypes'
import type { SyncAnswer } from '@/core/api/endpoints/sync'
import { requestResult, transact } from './idb'
import { bundleItems, collectionBundles, groupByBundle, mergeIntoBundle, type BundleKey, type ItemBundle, type MergeRule } from './itemBundles'
import { BundlePages, nextItemPageSize } from './itemPages'
import { upgradeSchema } from './schema'

export const DATABASE_NAME = 'coffermaster'
/** 1: one record per item; 2: items in bundles (`item_bundles`, see itemBundles.ts). */
export const DATABASE_VERSION = 2
const CURRENT = 'current'
const BUNDLES = 'item_bundles'
const VAULT_STORES = ['collections', BUNDLES, 'meta']

/** The persisted session: enough to come back locked after a restart. */
export interface SessionRecord {
  server: string
  token: string
  user_id: string
  email: string
}

export interface VerifiedKey {
  user_id: string
  public_key: string
  confirmed_at: string
}

export interface LocalVault {
  collections: Collection[]
  items: Item[]
  revision: number
  favorites: Favorites | null
  pendingGrants: PendingGrant[]
}

/**
 * The encrypted local copy: what the server sent plus the session record. One shared connection,
 * opened on first use and forgotten when the browser closes it or another page blocks it.
 */
export class LocalDatabase {
  private connection: Promise<IDBDatabase> | null = null
  /** Counts deletions, so a long operation can tell that the database it read is gone. */
  epoch = 0

  constructor(private readonly factory: () => IDBFactory = () => indexedDB) {}

  private open(): Promise<IDBDatabase> {
    if (this.connection) return this.connection
    const opening = new Promise<IDBDatabase>((resolve, reject) => {
      const request = this.factory().open(DATABASE_NAME, DATABASE_VERSION)
      request.onupgradeneeded = (event) => upgradeSchema(request.result, request.transaction!, event.oldVersion)
      request.onblocked = () => {
        this.connection = null
        reject(new Error('indexeddb_blocked'))
      }
      request.onerror = () => {
        this.connection = null
        reject(request.error ?? new Error('indexeddb_open_failed'))
      }
      request.onsuccess = () => {
        const database = request.result
        const forget = () => {
          if (this.connection === opening) this.connection = null
        }
        database.onclose = forget
        database.onversionchange = () => {
          database.close()
          forget()
        }
        resolve(database)
      }
    })
    this.connection = opening
    return opening
  }

  async deleteDatabase(): Promise<void> {
    const connection = this.connection
    this.connection = null
    this.epoch++
    if (connection) (await connection.catch(() => null))?.close()
    await new Promise<void>((resolve, reject) => {
      const request = this.factory().deleteDatabase(DATABASE_NAME)
      request.onsuccess = () => resolve()
      request.onerror = () => reject(request.error ?? new Error('indexeddb_delete_failed'))
      // Another window still holds a connection: it closes on versionchange, then this completes.
      request.onblocked = () => undefined
    })
  }

  async readSession(): Promise<{ session: SessionRecord | undefined; account: Account | undefined }> {
    const database = await this.open()
    return transact(database, ['session', 'account'], 'readonly', (tx) => {
      const session = tx.objectStore('session').get(CURRENT)
      const account = tx.objectStore('account').get(CURRENT)
      return () => ({ session: session.result as SessionRecord | undefined, account: account.result as Account | undefined })
    })
  }

  async writeSession(record: SessionRecord): Promise<void> {
    await this.put('session', record, CURRENT)
  }

  async writeAccount(account: Account): Promise<void> {
    await this.put('account', account, CURRENT)
  }

  private async put(store: string, value: unknown, key?: IDBValidKey): Promise<void> {
    const database = await this.open()
    await transact(database, [store], 'readwrite', (tx) => {
      tx.objectStore(store).put(value, key)
      return () => undefined
    })
  }

  async readVault(): Promise<LocalVault> {
    const database = await this.open()
    return transact(database, VAULT_STORES, 'readonly', (tx) => {
      const collections = tx.objectStore('collections').getAll()
      const bundles = tx.objectStore(BUNDLES).getAll()
      const meta = tx.objectStore('meta')
      const revision = meta.get('revision')
      const favorites = meta.get('favorites')
      const grants = meta.get('pending_grants')
      return () => ({
        collections: collections.result as Collection[],
        items: (bundles.result as unknown[]).flatMap((bundle) => bundleItems(bundle) ?? []),
        revision: typeof revision.result === 'number' ? revision.result : 0,
        favorites: (favorites.result as Favorites | null | undefined) ?? null,
        pendingGrants: (grants.result as PendingGrant[] | undefined) ?? [],
      })
    })
  }

  /**
   * The vault as `readVault` reads it, in one transaction, but with the items handed to `onItems`
   * page by page as they arrive, after `onCollections` had the collections. The next bundles are
   * asked for before the pages of an answer are handed over, so the browser's database reads them
   * meanwhile, and the event loop runs between answers. `pageSize` tells how many items to hand
   * over after a page (null: the first). `onItems` returning false stops the
   * reading; a callback that throws aborts it. A stored bundle that is not one (damaged) is
   * skipped and counted in `damagedBundles`: its items are missing, every other item is there.
   */
  async readVaultInPages(
    onCollections: (collections: Collection[]) => void,
    onItems: (items: Item[]) => boolean,
    pageSize: (previous: Item[] | null) => number = nextItemPageSize,
  ): Promise<Omit<LocalVault, 'collections' | 'items'> & { damagedBundles: number }> {
    const database = await this.open()
    let failure: unknown
    let stopped = false
    let damagedBundles = 0
    try {
      return await transact(database, VAULT_STORES, 'readonly', (tx) => {
        const guarded = (work: () => void) => {
          if (stopped) return
          try {
            work()
          } catch (error) {
            stopped = true
            failure = error
            tx.abort()
          }
        }
        const collections = tx.objectStore('collections').getAll()
        collections.onsuccess = () => guarded(() => onCollections(collections.result as Collection[]))
        const pages = new BundlePages(pageSize, (items) => {
          if (!onItems(items)) stopped = true
          return !stopped
        })
        const bundles = tx.objectStore(BUNDLES)
        const readBundles = (after: BundleKey | null, count: number) => {
          const request = bundles.getAll(after === null ? null : IDBKeyRange.lowerBound(after, true), count)
          request.onsuccess = () =>
            guarded(() => {
              const read = request.result as ItemBundle[]
              const more = read.length === count
              const opened = read.map(bundleItems)
              damagedBundles += opened.filter((items) => items === null).length
              const items = opened.flatMap((bundle) => bundle ?? [])
              // The next bundles are asked for before these are worked on. A stored value always
              // carries its key's fields, whatever else in it is damaged.
              const last = read[read.length - 1]!
              pages.noteAnswer(items, read.length)
              if (more) readBundles([last.collection_id, last.bucket], pages.nextBundleCount())
              pages.take(items, !more)
            })
        }
        readBundles(null, pages.nextBundleCount())
        const meta = tx.objectStore('meta')
        const revision = meta.get('revision')
        const favorites = meta.get('favorites')
        const grants = meta.get('pending_grants')
        return () => ({
          revision: typeof revision.result === 'number' ? revision.result : 0,
          favorites: (favorites.result as Favorites | null | undefined) ?? null,
          pendingGrants: (grants.result as PendingGrant[] | undefined) ?? [],
          damagedBundles,
        })
      })
    } catch (error) {
      throw failure ?? error
    }
  }

  async readRevision(): Promise<number> {
    const database = await this.open()
    const value = await requestResult(database.transaction('meta').objectStore('meta').get('revision'))
    return typeof value === 'number' ? value : 0
  }

  /** Forgets the vault data but keeps session, account and verified keys. */
  async clearVault(): Promise<void> {
    const database = await this.open()
    await transact(database, VAULT_STORES, 'readwrite', (tx) => {
      for (const name of VAULT_STORES) tx.objectStore(name).clear()
      return () => undefined
    })
  }

  /**
   * Applies a sync answer in one transaction, so a failure leaves copy and cursor as they were.
   * Whole collections are emptied first: requests of a transaction run in order, so no item of
   * this answer, stored after, can be removed by them.
   */
  async applySync(answer: SyncAnswer, fullSync: boolean): Promise<void> {
    const database = await this.open()
    await transact(database, VAULT_STORES, 'readwrite', (tx) => {
      const collections = tx.objectStore('collections')
      const bundles = tx.objectStore(BUNDLES)
      if (fullSync) {
        collections.clear()
        bundles.clear()
      }
      for (const id of answer.removed_collection_ids) collections.delete(id)
      for (const collection of answer.collections) collections.put(collection)
      const emptied = [
        ...answer.removed_collection_ids,
        ...answer.collections.filter((c) => c.my_status === 'pending').map((c) => c.id),
        ...answer.full_collection_ids,
      ]
      for (const id of emptied) bundles.delete(collectionBundles(id))
      // A full sync fills a store it has just emptied: no bundle needs reading first.
      storeIntoBundles(bundles, answer.items, 'keep-newer', fullSync)
      const meta = tx.objectStore('meta')
      meta.put(answer.favorites ?? null, 'favorites')
      meta.put(answer.pending_grants ?? [], 'pending_grants')
      meta.put(answer.revision, 'revision')
      return () => undefined
    })
  }

  /** Stores what a write returned: a tombstone removes the local record. */
  async storeItems(...records: Item[]): Promise<void> {
    const database = await this.open()
    await transact(database, [BUNDLES], 'readwrite', (tx) => {
      storeIntoBundles(tx.objectStore(BUNDLES), records, 'replace', false)
      return () => undefined
    })
  }

  /** Makes the next sync a full one, which brings back whatever the local copy lost. */
  async forgetRevision(): Promise<void> {
    await this.put('meta', 0, 'revision')
  }

  async storeCollection(collection: Collection): Promise<void> {
    await this.put('collections', collection)
  }

  async removeCollection(id: string): Promise<void> {
    const database = await this.open()
    await transact(database, ['collections', BUNDLES], 'readwrite', (tx) => {
      tx.objectStore('collections').delete(id)
      tx.objectStore(BUNDLES).delete(collectionBundles(id))
      return () => undefined
    })
  }

  async storeFavorites(favorites: Favorites): Promise<void> {
    await this.put('meta', favorites, 'favorites')
  }

  async readVerifiedKeys(): Promise<VerifiedKey[]> {
    const database = await this.open()
    return requestResult(database.transaction('verified_keys').objectStore('verified_keys').getAll()) as Promise<VerifiedKey[]>
  }

  async storeVerifiedKey(record: VerifiedKey): Promise<void> {
    await this.put('verified_keys', record)
  }

  async removeVerifiedKey(userId: string): Promise<void> {
    const database = await this.open()
    await transact(database, ['verified_keys'], 'readwrite', (tx) => {
      tx.objectStore('verified_keys').delete(userId)
      return () => undefined
    })
  }
}

/**
 * Applies item records to their bundles under `rule` (see `mergeIntoBundle`): each touched bundle
 * is read once, merged and written back, or deleted when it ends up empty. With `emptied`, the
 * store holds nothing yet in this transaction, so the bundles are written without reading them.
 */
function storeIntoBundles(bundles: IDBObjectStore, records: readonly Item[], rule: MergeRule, emptied: boolean): void {
  for (const { key, records: group } of groupByBundle(records).values()) {
    const write = (stored: readonly Item[]) => {
      const items = mergeIntoBundle(stored, group, rule)
      if (items.length > 0) bundles.put({ collection_id: key[0], bucket: key[1], items } satisfies ItemBundle)
      else if (!emptied) bundles.delete(key)
    }
    if (emptied) {
      write([])
      continue
    }
    const request = bundles.get(key)
    // A damaged bundle is replaced by what this write brings.
    request.onsuccess = () => write(bundleItems(request.result) ?? [])
  }
}

/** The page's one local database. */
export const localDatabase = new LocalDatabase()
