import { computed } from 'vue'
import type { Member } from '@/core/api/endpoints/wireTypes'
import type { KeyRing } from '@/vault/keys/keyRing'
import type { VaultMemory } from './vaultMemory'
import type { SearchResult, TypeFilter } from '@/vault/search/searchIndex'
import { isOkEntry, type EntryView } from './views'

const collator = new Intl.Collator('de')

export type KnownPerson = Pick<Member, 'user_id' | 'name' | 'email' | 'public_key'>

/** Everything screens read from the vault, derived from the published lists. */
export function createVaultReads(memory: VaultMemory, ring: KeyRing) {
  const collections = computed(() => memory.collections.value)
  const entries = computed(() => memory.entries.value)
  const okEntries = computed(() => entries.value.filter(isOkEntry))
  const favoriteIds = computed(() => memory.favoriteIds.value)
  const favoriteSet = computed(() => new Set(favoriteIds.value))
  const favoriteItems = computed(() => okEntries.value.filter((entry) => favoriteSet.value.has(entry.id)))
  const pendingGrants = computed(() => memory.grants.value)

  const counts = computed(() => {
    const ok = okEntries.value
    return {
      all: entries.value.length,
      favorites: favoriteItems.value.length,
      passwords: ok.filter((entry) => entry.state.payload.type === 'password').length,
      notes: ok.filter((entry) => entry.state.payload.type === 'note').length,
      totp: ok.filter((entry) => entry.state.payload.totp !== null).length,
    }
  })

  const allTags = computed(() => {
    const tally = new Map<string, number>()
    for (const entry of okEntries.value) for (const tag of entry.state.payload.tags) tally.set(tag, (tally.get(tag) ?? 0) + 1)
    return [...tally]
      .map(([tag, count]) => ({ tag, count }))
      .sort((a, b) => b.count - a.count || collator.compare(a.tag, b.tag))
  })

  const itemsByCollection = computed(() => {
    const groups = new Map<string, EntryView[]>()
    for (const entry of entries.value) {
      const group = groups.get(entry.collectionId)
      if (group) group.push(entry)
      else groups.set(entry.collectionId, [entry])
    }
    return groups
  })

  const hasPendingCollections = computed(() => collections.value.some((c) => c.state.kind === 'pending'))

  // The maps are plain; reading the published list first makes a screen's computed follow each
  // publish, so a renamed collection or a changed entry shows without another trigger.
  const collectionById = (id: string) => (collections.value, memory.collectionsById.get(id))
  const entryById = (id: string) => (entries.value, memory.entriesById.get(id))
  const itemsOf = (collectionId: string) => itemsByCollection.value.get(collectionId) ?? []
  const isFavorite = (id: string) => favoriteSet.value.has(id)

  function activeOk(id: string) {
    const collection = memory.collectionsById.get(id)
    return collection && collection.state.kind === 'ok' && collection.myStatus === 'active' ? collection : undefined
  }

  const roleOf = (id: string) => {
    const collection = memory.collectionsById.get(id)
    return collection?.state.kind === 'ok' ? collection.myRole : undefined
  }
  const canWrite = (id: string) => ['owner', 'editor'].includes(activeOk(id)?.myRole ?? '')
  const canManage = (id: string) => activeOk(id)?.myRole === 'owner'

  /** Members of every visible collection except the user, once per person, filtered by name or e-mail. */
  function knownPeople(filter = ''): KnownPerson[] {
    const needle = filter.toLowerCase()
    const people = new Map<string, KnownPerson>()
    for (const collection of collections.value) {
      for (const member of collection.members) {
        if (member.user_id === ring.userId || people.has(member.user_id)) continue
        if (needle && !member.name.toLowerCase().includes(needle) && !member.email.toLowerCase().includes(needle)) continue
        people.set(member.user_id, { user_id: member.user_id, name: member.name, email: member.email, public_key: member.public_key })
      }
    }
    return [...people.values()].sort((a, b) => collator.compare(a.name, b.name))
  }

  /** Ranked hits for the library's query language, with counts per type before the filter. */
  function search(text: string, typeFilter: TypeFilter = 'all'): SearchResult {
    // Entries opened by a hydrate are indexed in the background; a search cannot wait for that.
    memory.indexAll()
    return memory.index.search(text, typeFilter)
  }

  return {
    collections,
    entries,
    favoriteIds,
    favoriteItems,
    pendingGrants,
    counts,
    allTags,
    itemsByCollection,
    hasPendingCollections,
    collectionById,
    entryById,
    itemsOf,
    isFavorite,
    roleOf,
    canWrite,
    canManage,
    knownPeople,
    search,
  }
}
