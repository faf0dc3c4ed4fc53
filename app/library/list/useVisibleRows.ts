import { computed, ref, watch, type ComputedRef, type Ref } from 'vue'
import type { SearchHit, SearchResult, TypeFilter } from '@/vault/search/searchIndex'
import { useVaultStore } from '@/vault/store/vaultStore'
import type { ListRow } from './listRows'
import type { ListScope } from './scope'
import type { CollectionScopeState } from './shownEntry'

export interface FilterCounts {
  password: number
  note: number
  totp: number
}

export interface VisibleRowsSources {
  scope: ComputedRef<ListScope>
  scopeKey: ComputedRef<string>
  collectionState: ComputedRef<CollectionScopeState | null>
  rows: ComputedRef<ListRow[]>
  rowsById: ComputedRef<Map<string, ListRow>>
  /** The text the search runs on (already debounced). */
  searchedText: Readonly<Ref<string>>
  /** Entries un-favorited in the favorites list that stay listed while their undo runs. */
  keptFavoriteIds: Readonly<Ref<ReadonlySet<string>>>
}

function passes(row: ListRow, filter: TypeFilter): boolean {
  if (filter === 'all') return true
  if (filter === 'totp') return row.hasTotp
  return row.type === filter
}

function countTypes(rows: readonly ListRow[]): FilterCounts {
  const counts = { password: 0, note: 0, totp: 0 }
  for (const row of rows) {
    if (row.type === 'password') counts.password++
    else if (row.type === 'note') counts.note++
    if (row.hasTotp) counts.totp++
  }
  return counts
}

/**
 * The rows the list shows: the scope's rows after the type filter, or the search hits in rank
 * order. Typing a search touches only the hits; the rows themselves are built elsewhere, once.
 */
export function useVisibleRows(sources: VisibleRowsSources) {
  const vault = useVaultStore()
  const filter = ref<TypeFilter>('all')
  watch(sources.scopeKey, () => (filter.value = 'all'))

  const scopeRows = computed<ListRow[]>(() => {
    const scope = sources.scope.value
    const rows = sources.rows.value
    if (scope.kind === 'collection') return sources.collectionState.value === 'ok' ? rows.filter((row) => row.collectionId === scope.id) : []
    if (scope.kind === 'favorites') {
      const kept = sources.keptFavoriteIds.value
      return rows.filter((row) => row.favorite || kept.has(row.id))
    }
    return rows
  })

  const searchResult = computed<SearchResult | null>(() => {
    if (sources.scope.value.kind !== 'search') return null
    // The index changes with the entries; reading them makes the search follow.
    void vault.entries
    return vault.search(sources.searchedText.value, filter.value)
  })

  const hitsById = computed(() => new Map<string, SearchHit>((searchResult.value?.hits ?? []).map((hit) => [hit.id, hit])))

  const visibleRows = computed<ListRow[]>(() => {
    const result = searchResult.value
    if (result) {
      const byId = sources.rowsById.value
      const found: ListRow[] = []
      for (const hit of result.hits) {
        const row = byId.get(hit.id)
        if (row) found.push(row)
      }
      return found
    }
    const current = filter.value
    return current === 'all' ? scopeRows.value : scopeRows.value.filter((row) => passes(row, current))
  })

  const filterCounts = computed<FilterCounts>(() => {
    const result = searchResult.value
    if (result) return { password: result.counts.password, note: result.counts.note, totp: result.counts.totp }
    return countTypes(scopeRows.value)
  })

  function setFilter(next: TypeFilter): void {
    filter.value = next
  }

  return { filter: computed(() => filter.value), setFilter, scopeRows, searchResult, hitsById, visibleRows, filterCounts }
}
