import { defineStore } from 'pinia'
import { computed, ref } from 'vue'

/** The list the library shows outside search: every entry, the favorites, or one collection. */
export type LibraryScope = { kind: 'all' } | { kind: 'favorites' } | { kind: 'collection'; id: string }

/** `c:<id>` for a collection, else the kind; also used for the search list (`search`). */
export function scopeKey(scope: LibraryScope | { kind: 'search' }): string {
  return scope.kind === 'collection' ? `c:${scope.id}` : scope.kind
}

/**
 * What the library remembers while the page lives (never stored): the sidebar's search text, the
 * list the user last looked at, and the entry last shown in each list.
 */
export const useUiStore = defineStore('ui', () => {
  const searchQuery = ref('')
  const libraryScope = ref<LibraryScope>({ kind: 'all' })
  const lastEntryByScope = ref<Record<string, string>>({})

  function setSearchQuery(text: string): void {
    searchQuery.value = text
  }

  function clearSearch(): void {
    searchQuery.value = ''
  }

  function setLibraryScope(scope: LibraryScope): void {
    libraryScope.value = scope
  }

  function rememberEntry(key: string, entryId: string | null | undefined): void {
    if (!entryId) return
    lastEntryByScope.value = { ...lastEntryByScope.value, [key]: entryId }
  }

  return {
    searchQuery: computed(() => searchQuery.value),
    libraryScope: computed(() => libraryScope.value),
    lastEntryByScope: computed(() => lastEntryByScope.value),
    setSearchQuery,
    clearSearch,
    setLibraryScope,
    rememberEntry,
  }
})
