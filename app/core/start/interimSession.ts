import { computed, reactive, ref } from 'vue'
import { api } from '@/core/api/sharedClient'
import type { StartSession } from './startContract'

/**
 * Stands in for the session store until it is wired into the start: always signed out, so the
 * guards show the access screens, and asks the server for the real setup status. Nobody can sign
 * in through it; it is replaced by the session store as a whole.
 */
export function createInterimSession(): StartSession {
  const initialized = ref(false)
  const setupRequired = ref<boolean | null>(null)
  const session = reactive({
    status: 'signed_out' as const,
    initialized: computed(() => initialized.value),
    setupRequired: computed(() => setupRequired.value),
    account: null,
    lockReason: null,
    async bootstrap() {
      initialized.value = true
    },
    async checkSetup() {
      setupRequired.value = (await api.getSetupStatus()).setup_required
    },
    async updateProfile() {
      throw new Error('signed out')
    },
  })
  return session
}
