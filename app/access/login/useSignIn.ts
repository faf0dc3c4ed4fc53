import { computed, ref, shallowRef } from 'vue'
import { messageFor } from '@/core/api/messages'
import { translate } from '@/i18n/i18n'

export type SignInAttempt = (email: string, password: string, signal: AbortSignal) => Promise<void>

/**
 * The sign-in form's state: field values and messages, one attempt at a time, and cancelling.
 * A cancelled attempt frees the form at once; whatever it yields later is ignored. Messages are
 * kept as causes, so they follow a change of language.
 */
export function useSignIn(signIn: SignInAttempt, onSuccess: () => Promise<unknown> | void) {
  const email = ref('')
  const password = ref('')
  const emailMissing = ref(false)
  const passwordMissing = ref(false)
  const failure = shallowRef<unknown>(null)
  const running = ref(false)
  let attempt: AbortController | null = null

  const emailError = computed(() => (emailMissing.value ? translate('auth.validation.emailRequired') : ''))
  const passwordError = computed(() => {
    if (passwordMissing.value) return translate('auth.validation.passwordRequired')
    return failure.value === null ? '' : messageFor(failure.value)
  })

  /** Yields true when an attempt failed, so the password field should take the focus. */
  async function submit(): Promise<boolean> {
    if (running.value) return false
    failure.value = null
    emailMissing.value = !email.value.trim()
    passwordMissing.value = !password.value
    if (emailMissing.value || passwordMissing.value) return false

    const controller = new AbortController()
    attempt = controller
    running.value = true
    try {
      await signIn(email.value, password.value, controller.signal)
      if (attempt !== controller) return false
      password.value = ''
      await onSuccess()
      return false
    } catch (error) {
      if (attempt !== controller) return false
      password.value = ''
      failure.value = error ?? new Error('sign-in failed')
      return true
    } finally {
      if (attempt === controller) {
        attempt = null
        running.value = false
      }
    }
  }

  function cancel(): void {
    attempt?.abort()
    attempt = null
    running.value = false
    password.value = ''
  }

  return { email, password, emailError, passwordError, running, submit, cancel }
}
