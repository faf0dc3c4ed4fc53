import { computed, reactive, ref, shallowRef } from 'vue'
import { fieldMessages, messageFor } from '@/core/api/messages'
import type { PendingAccount } from '@/core/session/pendingAccount'
import { isEmailShaped, isValidName } from '@/access/email/emailRules'

/** What setup needs of the session store. */
export interface SetupSession {
  prepareSetup(input: { name: string; email: string; password: string }): Promise<PendingAccount>
  markSetupCompleted(): void
}

export type SetupStep = 1 | 2
/** Where a finished setup leads: the vault, or sign-in when someone else completed the setup first. */
export type SetupOutcome = 'vault' | 'login'

const BACK_TO_ACCOUNT_DATA = new Set(['email_taken', 'validation_failed'])

function codeOf(error: unknown): string | undefined {
  const code = (error as { code?: unknown } | null)?.code
  return typeof code === 'string' ? code : undefined
}

/**
 * The two steps of the first-run setup. The pending account (keys and recovery words, nothing
 * sent yet) lives only between the end of step 1 and its submission; going back or leaving
 * discards it, so its keys are overwritten.
 */
export function useSetupFlow(session: SetupSession) {
  const step = ref<SetupStep>(1)
  const form = reactive({ name: '', email: '', password: '', repeat: '' })
  const submitted = ref(false)
  const busy = ref(false)
  const error = ref('')
  const serverFields = ref<Record<string, string>>({})
  const pending = shallowRef<PendingAccount | null>(null)
  const confirmed = ref(false)

  const nameOk = computed(() => isValidName(form.name))
  const emailProblem = computed<'emailRequired' | 'emailInvalid' | null>(() => {
    if (!form.email.trim()) return 'emailRequired'
    return isEmailShaped(form.email) ? null : 'emailInvalid'
  })

  function discardPending(): void {
    pending.value?.discard()
    pending.value = null
  }

  /** Step 1 → 2: the keys and words are made here, on this device. */
  async function submitAccount(passwordRuleHolds: () => Promise<boolean>): Promise<void> {
    if (busy.value) return
    submitted.value = true
    const passwordOk = await passwordRuleHolds()
    if (!nameOk.value || emailProblem.value || !passwordOk || busy.value) return
    error.value = ''
    serverFields.value = {}
    busy.value = true
    try {
      discardPending()
      pending.value = await session.prepareSetup({ name: form.name.trim(), email: form.email.trim(), password: form.password })
      confirmed.value = false
      step.value = 2
    } catch (failure) {
      error.value = messageFor(failure)
    } finally {
      busy.value = false
    }
  }

  function back(): void {
    if (busy.value) return
    discardPending()
    confirmed.value = false
    step.value = 1
  }

  /** Sends the account; yields where to go next, or null to stay (the error line says why). */
  async function finish(): Promise<SetupOutcome | null> {
    const account = pending.value
    if (!account || !confirmed.value || busy.value) return null
    error.value = ''
    busy.value = true
    try {
      await account.submit()
      pending.value = null
      session.markSetupCompleted()
      return 'vault'
    } catch (failure) {
      const code = codeOf(failure)
      if (code === 'setup_already_completed') {
        discardPending()
        session.markSetupCompleted()
        return 'login'
      }
      serverFields.value = fieldMessages(failure)
      error.value = messageFor(failure)
      if (code && BACK_TO_ACCOUNT_DATA.has(code)) {
        discardPending()
        confirmed.value = false
        step.value = 1
      }
      return null
    } finally {
      busy.value = false
    }
  }

  return { step, form, submitted, busy, error, serverFields, pending, confirmed, nameOk, emailProblem, submitAccount, back, finish, discardPending }
}
