import { defineStore } from 'pinia'
import { isApiError } from '@/core/api/apiError'
import type { CollectionInvitation, CollectionRole, Member, PublicUser } from '@/core/api/endpoints/wireTypes'
import { fingerprintOf } from '@/vault/collections/fingerprint'
import { fromBase64Url } from '@/vault/crypto/encoding'
import { PUBLIC_KEY_BYTES, wrapKeyForRecipient } from '@/vault/crypto/wrappedKey'
import { NotAllowedError, NotFoundError, RotationBlockedError } from '@/vault/errors/appError'
import { storeServices } from '@/core/storeServices'
import { useVaultStore } from '@/vault/store/vaultStore'

export type InvitationResult = { kind: 'invited'; invitation: CollectionInvitation } | { kind: 'existing_user'; user: PublicUser }

/** What the share dialog works with: members, people, key-check codes and membership changes. */
export const useSharingStore = defineStore('sharing', () => {
  const { api, keyRing } = storeServices()
  const vault = useVaultStore()

  function requireShareable(collectionId: string) {
    const collection = vault.collectionById(collectionId)
    if (!collection) throw new NotFoundError('Diese Collection existiert nicht.')
    if (!vault.canManage(collectionId)) throw new NotAllowedError()
    if (collection.isPersonal) throw new NotAllowedError('Die Collection „Privat“ lässt sich nicht teilen.')
    return vault.requireManageable(collectionId)
  }

  /** Fetches the collection afresh and applies it, so members and roles show the server's state. */
  async function refresh(collectionId: string) {
    return vault.applyCollectionResource(await api.getCollection(collectionId))
  }

  /** The server's current members and roles; a regular sync brings them only with a change of the collection. */
  function refreshMembers(collectionId: string) {
    return vault.runWrite(async () => {
      requireShareable(collectionId)
      return refresh(collectionId)
    })
  }

  function addMember(collectionId: string, person: { id: string; public_key: string }, role: CollectionRole) {
    return vault.runWrite(async ({ withKeyRetry }) => {
      requireShareable(collectionId)
      fromBase64Url(person.public_key, PUBLIC_KEY_BYTES)
      await withKeyRetry(() => {
        const key = keyRing.collectionKey(collectionId)
        if (!key) throw new NotAllowedError()
        return api.addMember(collectionId, { user_id: person.id, role, wrapped_key: wrapKeyForRecipient(key.key, person.public_key), key_version: key.version })
      })
      return refresh(collectionId)
    })
  }

  function changeRole(collectionId: string, userId: string, role: CollectionRole) {
    return vault.runWrite(async () => {
      requireShareable(collectionId)
      await api.updateMember(collectionId, userId, role)
      return refresh(collectionId)
    })
  }

  function removeMember(collectionId: string, userId: string) {
    return vault.runWrite(async () => {
      requireShareable(collectionId)
      await api.removeMember(collectionId, userId)
      return refresh(collectionId)
    })
  }

  /** An address that already has an account yields that user; the caller adds them directly. */
  function invite(collectionId: string, email: string, role: CollectionRole, name?: string): Promise<InvitationResult> {
    return vault.runWrite(async () => {
      requireShareable(collectionId)
      try {
        return { kind: 'invited', invitation: await api.inviteToCollection(collectionId, { email, role, name }) }
      } catch (error) {
        const user = isApiError(error) && error.code === 'user_exists' ? (error.details?.user as PublicUser | undefined) : undefined
        if (user) return { kind: 'existing_user', user: { id: user.id, name: user.name, public_key: user.public_key } }
        throw error
      }
    })
  }

  function revokeInvitation(collectionId: string, invitationId: string) {
    return vault.runWrite(async () => {
      requireShareable(collectionId)
      await api.revokeCollectionInvitation(collectionId, invitationId)
    })
  }

  function isConfirmed(userId: string, publicKey: string): boolean {
    return vault.verifiedKeyOf(userId)?.public_key === publicKey
  }

  function keyChanged(userId: string, publicKey: string): boolean {
    const verified = vault.verifiedKeyOf(userId)
    return verified !== undefined && verified.public_key !== publicKey
  }

  /**
   * Who stops a key renewal: the first active member whose key is not the one whose code was
   * confirmed. The renewal wraps the new key to every member's key as the server sent it, so it
   * waits until that person's code is compared again or they are removed.
   */
  function rotationBlockedBy(collectionId: string): Member | undefined {
    return vault.collectionById(collectionId)?.members.find((member) => member.status === 'active' && keyChanged(member.user_id, member.public_key))
  }

  /** Renews the collection key, unless a member's key changed (see `rotationBlockedBy`). */
  function rotateKey(collectionId: string, progress?: (done: number, total: number) => void): Promise<void> {
    const blocker = rotationBlockedBy(collectionId)
    if (blocker) return Promise.reject(new RotationBlockedError(blocker.name))
    return vault.rotateKey(collectionId, progress)
  }

  return {
    members: (collectionId: string) => vault.collectionById(collectionId)?.members ?? [],
    searchKnownPeople: (text: string) => vault.knownPeople(text),
    lookupUser: (email: string) => api.lookupUser(email.trim()),
    fingerprintOf,
    ownFingerprint: (publicKey: string) => fingerprintOf(publicKey),
    isConfirmed,
    keyChanged,
    rotationBlockedBy,
    rotateKey,
    confirmFingerprint: (userId: string, publicKey: string) => vault.confirmFingerprint(userId, publicKey),
    unconfirmFingerprint: (userId: string) => vault.unconfirmFingerprint(userId),
    refreshMembers,
    addMember,
    changeRole,
    removeMember,
    invite,
    listInvitations: (collectionId: string) => api.listCollectionInvitations(collectionId),
    revokeInvitation,
  }
})
