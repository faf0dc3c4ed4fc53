import { computed } from 'vue'
import { reusedPasswordIds, type HealthEntry } from '@/vault/health'
import { useHealthStore } from '@/vault/health/healthStore'
import { useVaultStore } from '@/vault/store/vaultStore'
import { isOkEntry, type EntryView } from '@/vault/store/views'
import { buildRows, type ListRow } from './listRows'

/**
 * One row per entry of the vault, in the store's order, built once per change of the vault, the
 * favorites or the security report (keeping the row objects that did not change); every list and
 * every search picks its rows from these.
 */
export function useListRows() {
  const vault = useVaultStore()
  const health = useHealthStore()

  const readable = computed<HealthEntry[]>(() =>
    vault.entries.filter(isOkEntry).map((entry) => ({ id: entry.id, collectionId: entry.collectionId, payload: entry.state.payload })),
  )
  const reusedIds = computed(() => reusedPasswordIds(readable.value))

  const built = new WeakMap<EntryView, ListRow>()
  const rows = computed<ListRow[]>(() => {
    const flags = { favorites: new Set(vault.favoriteIds), reusedIds: reusedIds.value, weakIds: health.weakIds }
    return buildRows(vault.entries, flags, built)
  })
  const rowsById = computed(() => new Map(rows.value.map((row) => [row.id, row])))

  // Counted once per change of the vault, not on every opened entry: the vault may hold thousands.
  const passwordUses = computed(() => {
    const uses = new Map<string, number>()
    for (const entry of readable.value) {
      const password = entry.payload.password
      if (password) uses.set(password, (uses.get(password) ?? 0) + 1)
    }
    return uses
  })

  /** How many other readable entries use the same non-empty password as `entryId`. */
  function reuseCount(entryId: string): number {
    const entry = vault.entryById(entryId)
    const own = entry && isOkEntry(entry) ? entry.state.payload.password : undefined
    return own ? (passwordUses.value.get(own) ?? 1) - 1 : 0
  }

  return { rows, rowsById, reuseCount }
}
