import { computed, ref, shallowRef, type Ref } from 'vue'
import { messageFor } from '@/core/api/messages'

export interface PasswordUnlockSession {
  unlock(password: string): Promise<void>
}

/**
 * The lock screen's password form: enabled only with a password, no waiting time and no attempt
 * running. A failure that starts a waiting time shows no error: the waiting message takes its place.
 */
export function usePasswordUnlock(session: PasswordUnlockSession, wait: { seconds: Ref<number>; restart: () => void }) {
  const password = ref('')
  const running = ref(false)
  const failure = shallowRef<unknown>(null)

  const canSubmit = computed(() => password.value !== '' && wait.seconds.value === 0 && !running.value)
  const error = computed(() => (failure.value === null ? '' : messageFor(failure.value)))

  function clearError(): void {
    failure.value = null
  }

  /** Yields whether an attempt was made (the field should take the focus again). */
  async function submit(): Promise<boolean> {
    if (!canSubmit.value) return false
    failure.value = null
    running.value = true
    try {
      await session.unlock(password.value)
    } catch (error) {
      wait.restart()
      if (wait.seconds.value === 0) failure.value = error ?? new Error('unlock failed')
    } finally {
      password.value = ''
      running.value = false
    }
    return true
  }

  return { password, running, canSubmit, error, clearError, submit }
}
