import { computed, ref, watch, type Ref } from 'vue'
import { useI18n } from 'vue-i18n'
import { isApiError } from '@/core/api/apiError'
import type { CollectionInvitation, CollectionRole, Member } from '@/core/api/endpoints/wireTypes'
import { useSessionStore } from '@/core/session/sessionStore'
import { useVersionStore } from '@/core/version/versionStore'
import { useToastStore } from '@/kit/toastStore'
import { useSharingStore } from '@/vault/sharing/sharingStore'
import type { KnownPerson } from '@/vault/store/vaultReads'
import { useVaultStore } from '@/vault/store/vaultStore'
import { firstName, memberStatus, membersInOrder } from './memberStatus'
import { shareErrorText } from './shareErrors'
import { decideSubmit, suggestionsFor } from './shareTarget'

export type ShareAccess = 'notFound' | 'privateOnly' | 'noPermission' | 'owner'

/** Days an invitation stays valid; the server holds the same. */
export const INVITATION_DAYS = 7

/**
 * Everything the share dialog does for one collection: who is in it and how far their key is
 * trusted, the add row's decision on submit, invitations, removal, the key check and the renewal.
 *
 * Two rules protect against a server that hands out a key that is not the person's: somebody whose
 * key differs from the one confirmed by comparing codes is never added, and the key is not renewed
 * while any member shows a changed key (the renewal would wrap the new key to that key).
 */
export function useShareDialog(collectionId: Ref<string>) {
  const { t } = useI18n()
  const vault = useVaultStore()
  const sharing = useSharingStore()
  const session = useSessionStore()
  const version = useVersionStore()
  const toasts = useToastStore()

  const collection = computed(() => vault.collectionById(collectionId.value))
  const ownId = computed(() => session.account?.id ?? '')
  const access = computed<ShareAccess>(() => {
    const current = collection.value
    if (!current) return 'notFound'
    if (current.isPersonal) return 'privateOnly'
    return vault.canManage(current.id) ? 'owner' : 'noPermission'
  })
  const name = computed(() => collection.value?.state.name ?? '')
  const members = computed(() => membersInOrder(collection.value?.members ?? [], ownId.value))
  const activeMembers = computed(() => members.value.filter((member) => member.status === 'active'))
  const activeOwners = computed(() => activeMembers.value.filter((member) => member.role === 'owner').length)
  const entryCount = computed(() => (collection.value ? vault.itemsOf(collection.value.id).length : 0))
  // Changing controls need the server: online and not read-only for an update.
  const writable = computed(() => vault.online && !version.readOnly)

  // Read by the status lines through the store; touching the collections re-evaluates after a confirm.
  const keyState = ref(0)
  const statusOf = (member: Member) => (void keyState.value, memberStatus(member, ownId.value, sharing))
  const rotationBlockedBy = computed(() => (void keyState.value, void members.value, sharing.rotationBlockedBy(collectionId.value)))
  const rotationBlocked = computed(() => rotationBlockedBy.value !== undefined)

  // The add row.
  const input = ref('')
  const role = ref<CollectionRole>('reader')
  const picked = ref<KnownPerson | null>(null)
  const inviteMode = ref(false)
  const addError = ref('')
  const notice = ref('')
  const busy = ref(false)
  const suggestions = computed(() => (inviteMode.value ? [] : suggestionsFor(input.value, members.value, sharing.searchKnownPeople)))

  watch(input, (text) => {
    if (picked.value && text !== picked.value.name) picked.value = null
    if (inviteMode.value) inviteMode.value = false
    addError.value = ''
  })

  // The key-check panel and the removal.
  const checkFor = ref<string | null>(null)
  const mismatchFor = ref<string | null>(null)
  const removing = ref<Member | null>(null)
  const removedName = ref<string | null>(null)
  const rotation = ref<{ done: number; total: number } | null>(null)
  const rotationError = ref('')

  // Invitations.
  const invitations = ref<CollectionInvitation[]>([])
  const invitationsError = ref('')
  const pendingInvitations = computed(() => {
    const emails = new Set(members.value.map((member) => member.email.toLowerCase()))
    return invitations.value.filter((each) => (each.status === 'pending' || each.status === 'expired') && !emails.has(each.email.toLowerCase()))
  })

  async function loadInvitations(): Promise<void> {
    if (access.value !== 'owner') return
    try {
      invitations.value = await sharing.listInvitations(collectionId.value)
      invitationsError.value = ''
    } catch (error) {
      invitationsError.value = `${t('share.invitationsLoadFailed')} ${shareErrorText(error, t)}`
    }
  }

  // The key check opens by itself for the first active member whose key is not confirmed.
  function openFirstUnconfirmed(): void {
    const first = activeMembers.value.find((member) => statusOf(member).warning)
    checkFor.value = first?.user_id ?? null
  }

  // The member list as the server has it now: people who joined through an invitation meanwhile.
  async function refreshMembers(): Promise<void> {
    if (access.value !== 'owner' || !vault.online) return
    try {
      await sharing.refreshMembers(collectionId.value)
    } catch {
      // The list from the last sync stays; the next change or sync brings the rest.
    }
  }

  watch(
    collectionId,
    () => {
      input.value = ''
      picked.value = null
      inviteMode.value = false
      removedName.value = null
      mismatchFor.value = null
      openFirstUnconfirmed()
      void loadInvitations()
      void refreshMembers()
    },
    { immediate: true },
  )
  watch(() => activeMembers.value.length, () => void loadInvitations())

  async function addPerson(person: { id: string; name: string; public_key: string }): Promise<void> {
    if (sharing.keyChanged(person.id, person.public_key)) {
      addError.value = `${t('share.keyChanged', { name: firstName(person.name) })} ${t('share.keyChangedHint')}`
      return
    }
    await sharing.addMember(collectionId.value, { id: person.id, public_key: person.public_key }, role.value)
    toasts.success(t('share.added', { name: person.name }))
    input.value = ''
    picked.value = null
    checkFor.value = person.id
    mismatchFor.value = null
  }

  const isMember = (userId: string) => members.value.some((member) => member.user_id === userId)

  async function invite(email: string, invitationRole: CollectionRole, invitationName?: string, resend = false): Promise<void> {
    const result = await sharing.invite(collectionId.value, email, invitationRole, invitationName)
    if (result.kind === 'existing_user') {
      if (isMember(result.user.id)) addError.value = t('share.alreadyMember', { name: result.user.name })
      else await addPerson(result.user)
      return
    }
    if (!resend) {
      input.value = ''
      inviteMode.value = false
    }
    if (!result.invitation.mail_sent) notice.value = t('share.mailFailed')
    else {
      notice.value = resend ? '' : t('share.sentInvitation', { email })
      toasts.success(resend ? t('share.resent') : t('share.sentInvitation', { email }))
    }
    await loadInvitations()
  }

  async function guarded(work: () => Promise<void>, typed = ''): Promise<void> {
    busy.value = true
    addError.value = ''
    try {
      await work()
    } catch (error) {
      addError.value = isApiError(error) && error.code === 'already_member' ? t('share.alreadyMember', { name: typed }) : shareErrorText(error, t)
    } finally {
      busy.value = false
    }
  }

  function submit(): Promise<void> {
    const text = input.value.trim()
    if (!text || busy.value || !writable.value) return Promise.resolve()
    notice.value = ''
    return guarded(async () => {
      if (inviteMode.value) return invite(text, role.value)
      const decision = decideSubmit({ text, ownEmail: session.account?.email ?? '', members: members.value, picked: picked.value, search: sharing.searchKnownPeople })
      switch (decision.kind) {
        case 'self':
          addError.value = t('share.selfMember')
          return
        case 'alreadyMember':
          addError.value = t('share.alreadyMember', { name: decision.name })
          return
        case 'invalid':
          addError.value = t('share.invalidTarget')
          return
        case 'add':
          return addPerson({ id: decision.person.user_id, name: decision.person.name, public_key: decision.person.public_key })
        case 'lookup': {
          const user = await sharing.lookupUser(decision.email)
          if (!user) {
            inviteMode.value = true
            return
          }
          if (isMember(user.id)) addError.value = t('share.alreadyMember', { name: user.name })
          else await addPerson(user)
        }
      }
    }, text)
  }

  function pick(person: KnownPerson): void {
    picked.value = person
    input.value = person.name
  }

  function resend(invitation: CollectionInvitation): Promise<void> {
    notice.value = ''
    return guarded(() => invite(invitation.email, invitation.role, invitation.name, true), invitation.email)
  }

  function revoke(invitation: CollectionInvitation): Promise<void> {
    return guarded(async () => {
      await sharing.revokeInvitation(collectionId.value, invitation.id)
      await loadInvitations()
    })
  }

  function changeRole(member: Member, next: CollectionRole): Promise<void> {
    if (member.role === next) return Promise.resolve()
    return guarded(async () => {
      await sharing.changeRole(collectionId.value, member.user_id, next)
    })
  }

  async function confirmRemoval(): Promise<void> {
    const member = removing.value
    if (!member) return
    await guarded(async () => {
      await sharing.removeMember(collectionId.value, member.user_id)
      toasts.success(t('share.removed', { name: member.name }))
      removedName.value = member.name
      if (checkFor.value === member.user_id) checkFor.value = null
      mismatchFor.value = null
    })
    removing.value = null
  }

  function toggleCheck(userId: string): void {
    checkFor.value = checkFor.value === userId ? null : userId
    mismatchFor.value = null
  }

  async function match(member: Member): Promise<void> {
    await sharing.confirmFingerprint(member.user_id, member.public_key)
    keyState.value++
    checkFor.value = null
    mismatchFor.value = null
  }

  async function rotate(): Promise<void> {
    if (rotationBlocked.value || rotation.value || !writable.value) return
    rotation.value = { done: 0, total: entryCount.value }
    rotationError.value = ''
    try {
      await sharing.rotateKey(collectionId.value, (done, total) => {
        rotation.value = { done, total }
      })
      removedName.value = null
      toasts.success(t('share.rotated'))
    } catch (error) {
      rotationError.value = shareErrorText(error, t)
    } finally {
      rotation.value = null
    }
  }

  return {
    access,
    name,
    collection,
    ownId,
    members,
    activeMembers,
    activeOwners,
    entryCount,
    writable,
    statusOf,
    rotationBlocked,
    rotationBlockedBy,
    input,
    role,
    inviteMode,
    addError,
    notice,
    busy,
    suggestions,
    pick,
    submit,
    invitations: pendingInvitations,
    invitationsError,
    resend,
    revoke,
    changeRole,
    removing,
    confirmRemoval,
    removedName,
    checkFor,
    mismatchFor,
    toggleCheck,
    match,
    rotation,
    rotationError,
    rotate,
  }
}

export type ShareDialogState = ReturnType<typeof useShareDialog>
