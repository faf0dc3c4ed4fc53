import type { Account, Collection, Favorites, Item, PendingGrant } from '@/core/api/endpoints/wireTypes'
import type { SyncAnswer } from '@/core/api/endpoints/sync'
import { isTombstone } from '@/vault/errors/appError'
import { deleteByIndex, requestResult, transact } from './idb'
import { nextItemPageSize } from './itemPages'

export const DATABASE_NAME = 'coffermaster'
export const DATABASE_VERSION = 1
const CURRENT = 'current'
const VAULT_STORES = ['collections', 'items', 'meta']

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

function createSchema(database: IDBDatabase): void {
  database.createObjectStore('session')
  database.createObjectStore('account')
  database.createObjectStore('collections', { keyPath: 'id' })
  database.createObjectStore('items', { keyPath: 'id' }).createIndex('collection_id', 'collection_id')
  database.createObjectStore('meta')
  database.createObjectStore('verified_keys', { keyPath: 'user_id' })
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
      request.onupgradeneeded = () => createSchema(request.result)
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
      const items = tx.objectStore('items').getAll()
      const meta = tx.objectStore('meta')
      const revision = meta.get('revision')
      const favorites = meta.get('favorites')
      const grants = meta.get('pending_grants')
      return () => ({
        collections: collections.result as Collection[],
        items: items.result as Item[],
        revision: typeof revision.result === 'number' ? revision.result : 0,
        favorites: (favorites.result as Favorites | null | undefined) ?? null,
        pendingGrants: (grants.result as PendingGrant[] | undefined) ?? [],
      })
    })
  }

  /**
   * The vault as `readVault` reads it, in one transaction, but with the items handed to `onItems`
   * page by page as they arrive, after `onCollections` had the collections. The next page is
   * requested before a page is handed over, so the browser's database reads it while the page
   * works on this one, and each page arrives in a task of its own, so the event loop runs in
   * between. `pageSize` tells how many items to ask for after a page (null: the first).
   * `onItems` returning false stops the reading; a callback that throws aborts it.
   */
  async readVaultInPages(
    onCollections: (collections: Collection[]) => void,
    onItems: (items: Item[]) => boolean,
    pageSize: (previous: Item[] | null) => number = nextItemPageSize,
  ): Promise<Omit<LocalVault, 'collections' | 'items'>> {
    const database = await this.open()
    let failure: unknown
    let stopped = false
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
        const items = tx.objectStore('items')
        const readPage = (after: IDBValidKey | null, count: number) => {
          const request = items.getAll(after === null ? null : IDBKeyRange.lowerBound(after, true), count)
          request.onsuccess = () =>
            guarded(() => {
              const page = request.result as Item[]
              if (page.length === count) readPage(page[page.length - 1]!.id, pageSize(page))
              if (!onItems(page)) stopped = true
            })
        }
        readPage(null, pageSize(null))
        const meta = tx.objectStore('meta')
        const revision = meta.get('revision')
        const favorites = meta.get('favorites')
        const grants = meta.get('pending_grants')
        return () => ({
          revision: typeof revision.result === 'number' ? revision.result : 0,
          favorites: (favorites.result as Favorites | null | undefined) ?? null,
          pendingGrants: (grants.result as PendingGrant[] | undefined) ?? [],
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
   * Deletions of whole collections go first (their keys are collected, then deleted) so that an
   * item of this answer is never removed by a deletion that finishes after it was stored.
   */
  async applySync(answer: SyncAnswer, fullSync: boolean): Promise<void> {
    const database = await this.open()
    await transact(database, VAULT_STORES, 'readwrite', (tx) => {
      const collections = tx.objectStore('collections')
      const items = tx.objectStore('items')
      if (fullSync) {
        collections.clear()
        items.clear()
      }
      for (const id of answer.removed_collection_ids) collections.delete(id)
      for (const collection of answer.collections) collections.put(collection)
      const emptied = [
        ...answer.removed_collection_ids,
        ...answer.collections.filter((c) => c.my_status === 'pending').map((c) => c.id),
        ...answer.full_collection_ids,
      ]
      let waiting = emptied.length
      const keyLists: IDBValidKey[][] = []
      const continueWithItems = () => {
        for (const keys of keyLists) for (const key of keys) items.delete(key)
        if (fullSync) storeIntoEmptied(items, answer.items)
        else for (const item of answer.items) storeItem(items, item)
        const meta = tx.objectStore('meta')
        meta.put(answer.favorites ?? null, 'favorites')
        meta.put(answer.pending_grants ?? [], 'pending_grants')
        meta.put(answer.revision, 'revision')
      }
      if (waiting === 0) continueWithItems()
      for (const id of emptied) {
        const request = items.index('collection_id').getAllKeys(IDBKeyRange.only(id))
        request.onsuccess = () => {
          keyLists.push(request.result)
          if (--waiting === 0) continueWithItems()
        }
      }
      return () => undefined
    })
  }

  /** Stores what a write returned: a tombstone removes the local record. */
  async storeItems(...records: Item[]): Promise<void> {
    const database = await this.open()
    await transact(database, ['items'], 'readwrite', (tx) => {
      const items = tx.objectStore('items')
      for (const item of records) {
        if (isTombstone(item)) items.delete(item.id)
        else items.put(item)
      }
      return () => undefined
    })
  }

  async storeCollection(collection: Collection): Promise<void> {
    await this.put('collections', collection)
  }

  async removeCollection(id: string): Promise<void> {
    const database = await this.open()
    await transact(database, ['collections', 'items'], 'readwrite', (tx) => {
      tx.objectStore('collections').delete(id)
      deleteByIndex(tx.objectStore('items'), 'collection_id', id)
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

/** A tombstone deletes; a live record replaces the stored one unless that one is newer. */
function storeItem(items: IDBObjectStore, item: Item): void {
  if (isTombstone(item)) {
    items.delete(item.id)
    return
  }
  const stored = items.get(item.id)
  stored.onsuccess = () => {
    const previous = stored.result as Item | undefined
    if (previous && previous.revision > item.revision) return
    items.put(item)
  }
}

/**
 * The same rule for a full sync, whose items go into a store this transaction has just emptied:
 * whatever is stored there came from this answer, so it is known without a read per item
 * (a read is one more round trip to the browser's database for each of thousands of items).
 */
function storeIntoEmptied(items: IDBObjectStore, answerItems: readonly Item[]): void {
  const stored = new Map<string, number>()
  for (const item of answerItems) {
    if (isTombstone(item)) {
      if (stored.delete(item.id)) items.delete(item.id)
      continue
    }
    const previous = stored.get(item.id)
    if (previous !== undefined && previous > item.revision) continue
    stored.set(item.id, item.revision)
    items.put(item)
  }
}

/** The page's one local database. */
export const localDatabase = new LocalDatabase()
