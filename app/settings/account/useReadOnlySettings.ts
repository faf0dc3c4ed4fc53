import { computed, type ComputedRef } from 'vue'
import { useVersionStore } from '@/core/version/versionStore'
import { useVaultStore } from '@/vault/store/vaultStore'

/** Account changes wait while offline or while a required update keeps the application read-only. */
export function useReadOnlySettings(): ComputedRef<boolean> {
  const vault = useVaultStore()
  const version = useVersionStore()
  return computed(() => !vault.online || version.readOnly)
}
