import { computed, onBeforeUnmount, ref, shallowRef } from 'vue'
import { useRouter } from 'vue-router'
import { isApiError } from '@/core/api/apiError'
import type { InvitationInfo } from '@/core/api/endpoints/invitations'
import { fieldMessages, messageFor } from '@/core/api/messages'
import type { PendingAccount } from '@/core/session/pendingAccount'
import { useSessionStore } from '@/core/session/sessionStore'
import { defaultNameFromEmail, isValidName } from '@/access/email/emailRules'
import { isOverlongInvitationToken } from './extractInvitationToken'

// The invitation cannot be used any more: the screen shows why instead of the form.
const UNUSABLE = new Set(['invitation_expired', 'invitation_used', 'invitation_not_found'])

/**
 * Creating an account from an invitation token: load the invitation, build the account locally
 * (step 1), show its recovery words and send it (step 2). The pending account's keys live only
 * while the screen does; leaving it discards them.
 */
export function useInvitationAcceptance(token: string) {
  const session = useSessionStore()
  const router = useRouter()

  const loading = ref(true)
  const preview = shallowRef<InvitationInfo | null>(null)
  const loadError = ref<string | null>(null)
  const step = ref<1 | 2>(1)
  const name = ref('')
  const password = ref('')
  const repeat = ref('')
  const submitted = ref(false)
  const busy = ref(false)
  const error = ref<string | null>(null)
  const fieldErrors = ref<Record<string, string>>({})
  const emailTaken = ref(false)
  const confirmed = ref(false)
  const pending = shallowRef<PendingAccount | null>(null)

  const inviter = computed(() => preview.value?.inviter_name?.trim() || null)

  function discardPending(): void {
    pending.value?.discard()
    pending.value = null
  }

  async function load(): Promise<void> {
    // No invitation has such a token, and the request would be too long for the server to read.
    if (isOverlongInvitationToken(token)) {
      loading.value = false
      return
    }
    try {
      const invitation = await session.loadInvitation(token)
      preview.value = invitation
      name.value = invitation.name?.trim() || defaultNameFromEmail(invitation.email)
    } catch (failure) {
      loadError.value = messageFor(failure)
    } finally {
      loading.value = false
    }
  }

  // The strength check can take seconds: a second click meanwhile must not build a second account,
  // whose keys nobody would discard.
  let continuing = false

  async function toStep2(validatePassword: () => Promise<boolean>): Promise<void> {
    submitted.value = true
    if (continuing || busy.value) return
    continuing = true
    try {
      const passwordOk = await validatePassword()
      if (!preview.value || !isValidName(name.value) || !passwordOk) return
      error.value = null
      fieldErrors.value = {}
      busy.value = true
      discardPending()
      pending.value = await session.prepareInvitation(token, { name: name.value.trim(), password: password.value })
      confirmed.value = false
      step.value = 2
    } catch (failure) {
      error.value = messageFor(failure)
    } finally {
      continuing = false
      busy.value = false
    }
  }

  function back(): void {
    discardPending()
    confirmed.value = false
    error.value = null
    emailTaken.value = false
    step.value = 1
  }

  async function finish(): Promise<void> {
    const account = pending.value
    if (!account || !confirmed.value || busy.value) return
    error.value = null
    emailTaken.value = false
    busy.value = true
    try {
      await account.submit()
      pending.value = null
      await router.replace('/alle')
    } catch (failure) {
      const code = isApiError(failure) ? failure.code : null
      if (code && UNUSABLE.has(code)) {
        discardPending()
        preview.value = null
        loadError.value = messageFor(failure)
        step.value = 1
      } else {
        // The pending account stays, so finishing again sends the same keys and words.
        fieldErrors.value = fieldMessages(failure)
        error.value = messageFor(failure)
        emailTaken.value = code === 'email_taken'
      }
    } finally {
      busy.value = false
    }
  }

  onBeforeUnmount(discardPending)
  void load()

  return {
    loading,
    preview,
    loadError,
    inviter,
    step,
    name,
    password,
    repeat,
    submitted,
    busy,
    error,
    fieldErrors,
    emailTaken,
    confirmed,
    pending,
    server: computed(() => session.server),
    toStep2,
    back,
    finish,
  }
}
