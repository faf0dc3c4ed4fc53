import { computed, ref } from 'vue'
import { messageFor } from '@/core/api/messages'
import { useToastStore } from '@/kit/toastStore'
import { useVaultStore } from '@/vault/store/vaultStore'

/**
 * The star of the detail. The library view hears the new state before the store is asked (so a
 * favorites list can keep the entry in place), and the old state again when the change fails.
 * Until the store answers, the star shows the state asked for.
 */
export function useFavoriteToggle(entryId: () => string, isFavorite: () => boolean, tell: (state: boolean) => void) {
  const vault = useVaultStore()
  const toasts = useToastStore()
  const requested = ref<boolean | null>(null)

  async function toggle(): Promise<void> {
    if (requested.value !== null) return
    const before = isFavorite()
    requested.value = !before
    tell(!before)
    try {
      // The state asked for, not a toggle: a sync between the click and the write must not turn
      // the change into the opposite of what the view was told.
      await vault.setFavorite(entryId(), !before)
    } catch (error) {
      tell(before)
      toasts.error(messageFor(error))
    } finally {
      requested.value = null
    }
  }

  return { shown: computed(() => requested.value ?? isFavorite()), busy: computed(() => requested.value !== null), toggle }
}
