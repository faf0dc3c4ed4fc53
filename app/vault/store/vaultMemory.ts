import { shallowRef } from 'vue'
import type { Collection, Item, PendingGrant } from '@/core/api/endpoints/wireTypes'
import { applyFavoritesResource, emptyFavorites, type FavoritesResource, type FavoritesState } from '@/vault/favorites/applyFavoritesResource'
import { isTombstone } from '@/vault/errors/appError'
import type { KeyRing } from '@/vault/keys/keyRing'
import type { VerifiedKey } from './localDatabase'
import { SearchIndex } from '@/vault/search/searchIndex'
import { decryptCollection, decryptItem, isOkEntry, type CollectionView, type EntryView } from './views'

const collator = new Intl.Collator('de')

function entryTime(entry: EntryView): string {
  return entry.state.kind === 'ok' ? entry.state.payload.updated_at : entry.serverUpdatedAt
}

/**
 * Newest change first, then by id. The times are ISO 8601 texts in UTC, which sort as plain
 * strings; each is read once, since a sort of 10,000 entries compares about 140,000 times (with
 * `localeCompare` that alone held the page for 40 ms and more after every write).
 */
function newestFirst(entries: Iterable<EntryView>): EntryView[] {
  const timed = Array.from(entries, (entry) => ({ entry, time: entryTime(entry) }))
  timed.sort((a, b) => (a.time > b.time ? -1 : a.time < b.time ? 1 : a.entry.id < b.entry.id ? -1 : a.entry.id > b.entry.id ? 1 : 0))
  return timed.map(({ entry }) => entry)
}

/**
 * The decrypted vault: maps by id, the search index, favorites and grants. Changes go to the maps;
 * `publish` builds the sorted lists once per change.
 */
export class VaultMemory {
  readonly collectionsById = new Map<string, CollectionView>()
  readonly entriesById = new Map<string, EntryView>()
  /** Complete only after `indexAll`: entries put with `putEntryUnindexed` wait in `unindexed`. */
  readonly index = new SearchIndex()
  private readonly unindexed = new Set<string>()
  favorites: FavoritesState = emptyFavorites
  pendingGrants: PendingGrant[] = []
  /** Public keys this user confirmed by comparing key-check codes, by user id. */
  readonly verifiedKeys = new Map<string, VerifiedKey>()

  readonly collections = shallowRef<CollectionView[]>([])
  readonly entries = shallowRef<EntryView[]>([])
  readonly favoriteIds = shallowRef<readonly string[]>([])
  readonly grants = shallowRef<PendingGrant[]>([])
  /**
   * Whether entries or their search texts changed since the last publish. A sync every 30 s
   * mostly brings nothing; a new list would make every screen redo its work over all entries
   * (the list's rows, the security report, the search corpus) for nothing.
   */
  private entriesChanged = true

  constructor(private readonly ring: KeyRing) {}

  clear(): void {
    this.collectionsById.clear()
    this.entriesById.clear()
    this.entriesChanged = true
    this.index.clear()
    this.unindexed.clear()
    this.favorites = emptyFavorites
    this.pendingGrants = []
    this.verifiedKeys.clear()
  }

  publish(): void {
    this.collections.value = [...this.collectionsById.values()].sort(
      (a, b) => Number(b.isPersonal) - Number(a.isPersonal) || collator.compare(a.state.name, b.state.name),
    )
    if (this.entriesChanged) {
      this.entriesChanged = false
      this.entries.value = newestFirst(this.entriesById.values())
    }
    this.favoriteIds.value = this.favorites.ids
    this.grants.value = this.pendingGrants
  }

  /** Drops a collection with its entries, their search texts and its key. */
  dropCollection(id: string): void {
    this.collectionsById.delete(id)
    this.dropEntriesOf(id)
    this.ring.dropCollectionKey(id)
  }

  dropEntriesOf(collectionId: string): void {
    for (const entry of [...this.entriesById.values()]) if (entry.collectionId === collectionId) this.removeEntry(entry.id)
  }

  applyCollection(resource: Collection): CollectionView {
    const previous = this.collectionsById.get(resource.id)
    const view = decryptCollection(resource, this.ring)
    this.collectionsById.set(view.id, view)
    if (view.state.kind !== 'ok') this.dropEntriesOf(view.id)
    else if (previous && previous.state.name !== view.state.name) {
      this.index.renameCollection(view.id, view.state.name)
      // Searches follow the published entries; a renamed collection changes what they find.
      this.entriesChanged = true
    }
    return view
  }

  putEntry(entry: EntryView): void {
    this.entriesById.set(entry.id, entry)
    this.entriesChanged = true
    this.unindexed.delete(entry.id)
    this.indexEntry(entry)
  }

  /**
   * Puts an entry whose search texts are made later, by `indexSome` or `indexAll`: opening the
   * vault shows the list without waiting for the index, which only a search needs.
   */
  putEntryUnindexed(entry: EntryView): void {
    this.entriesById.set(entry.id, entry)
    this.entriesChanged = true
    this.unindexed.add(entry.id)
  }

  removeEntry(id: string): void {
    if (this.entriesById.delete(id)) this.entriesChanged = true
    this.unindexed.delete(id)
    this.index.remove(id)
  }

  private indexEntry(entry: EntryView): void {
    if (isOkEntry(entry)) this.index.put(entry, this.collectionsById.get(entry.collectionId)?.state.name ?? '')
    else this.index.remove(entry.id)
  }

  /** Indexes up to `count` waiting entries; true when none waits any more. */
  indexSome(count: number): boolean {
    for (const id of this.unindexed) {
      if (count-- <= 0) return false
      this.unindexed.delete(id)
      const entry = this.entriesById.get(id)
      if (entry) this.indexEntry(entry)
    }
    return true
  }

  /** Makes the index complete: a search must see every entry. */
  indexAll(): void {
    this.indexSome(Infinity)
  }

  get fullyIndexed(): boolean {
    return this.unindexed.size === 0
  }

  /**
   * A record older than the one in memory never replaces it, tombstones included. `opened` is
   * the record already opened with the key its collection has here (see `openAnswerItems`).
   * `indexLater` leaves its search texts to `indexSome`/`indexAll`.
   */
  applyItem(resource: Item, opened?: EntryView, indexLater = false): void {
    const current = this.entriesById.get(resource.id)
    if (current && current.revision > resource.revision) return
    if (isTombstone(resource)) this.removeEntry(resource.id)
    else if (indexLater) this.putEntryUnindexed(opened ?? decryptItem(resource, this.ring))
    else this.putEntry(opened ?? decryptItem(resource, this.ring))
  }

  applyFavorites(resource: FavoritesResource | null): void {
    const identity = this.ring.require()
    this.favorites = applyFavoritesResource(this.favorites, resource, identity.favoritesKey, identity.userId)
  }
}
