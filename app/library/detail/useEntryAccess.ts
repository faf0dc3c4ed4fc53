import { computed } from 'vue'
import { useVersionStore } from '@/core/version/versionStore'
import { isEditableType } from '@/vault/records/entryRecord'
import { useVaultStore } from '@/vault/store/vaultStore'
import type { EntryView } from '@/vault/store/views'

/**
 * What the user may do with the shown entry. The store's rights and collections are read through
 * its published collection list, so every fact follows a sync, a role change or going offline.
 */
export function useEntryAccess(entry: () => EntryView) {
  const vault = useVaultStore()
  const version = useVersionStore()

  const payload = computed(() => {
    const state = entry().state
    return state.kind === 'ok' ? state.payload : null
  })
  const collection = computed(() => vault.collections.find((candidate) => candidate.id === entry().collectionId))
  const readable = computed(() => payload.value !== null)
  const supported = computed(() => readable.value && isEditableType(payload.value?.type))
  const hasRight = computed(() => collection.value !== undefined && vault.canWrite(collection.value.id))
  const writesBlocked = computed(() => !vault.online || version.readOnly)
  const writable = computed(() => hasRight.value && !writesBlocked.value)
  /** The user lacks the right, not the connection: only then does the detail say it is read-only. */
  const lacksRight = computed(() => !hasRight.value && !writesBlocked.value)
  const members = computed(() => (collection.value?.members ?? []).filter((member) => member.status === 'active'))
  const shared = computed(() => members.value.length > 1)
  const favorite = computed(() => vault.isFavorite(entry().id))

  return { payload, collection, readable, supported, writable, writesBlocked, lacksRight, members, shared, favorite, online: computed(() => vault.online) }
}

export type EntryAccess = ReturnType<typeof useEntryAccess>
