import { defineStore } from 'pinia'
import { computed, ref, shallowRef } from 'vue'
import { ApiError } from '@/core/api/apiError'
import type { AccountRole, AdminInvitation, AdminUser, DeletionPreviewCollection, SuccessorChoice } from '@/core/api/endpoints/wireTypes'
import { storeServices } from '@/core/storeServices'
import { useVaultStore } from '@/vault/store/vaultStore'

/** Successor choices that do not satisfy the fresh preview: missing, or not a current candidate. */
export function unresolvedSuccessions(collections: readonly DeletionPreviewCollection[], successors: readonly SuccessorChoice[]): DeletionPreviewCollection[] {
  return collections.filter((collection) => {
    if (collection.outcome !== 'successor_required') return false
    const chosen = successors.find((s) => s.collection_id === collection.collection_id)
    return !chosen || !collection.candidates.some((candidate) => candidate.user_id === chosen.user_id)
  })
}

/** The administrators' account list: roles, pending invitations, deletion with key renewal. */
export const useAdminStore = defineStore('admin', () => {
  const { api } = storeServices()
  const vault = useVaultStore()
  const users = shallowRef<AdminUser[]>([])
  const invitations = shallowRef<AdminInvitation[]>([])
  const loading = ref(false)

  async function load(): Promise<void> {
    loading.value = true
    try {
      const overview = await api.listAdminUsers()
      users.value = overview.users
      invitations.value = overview.invitations
    } finally {
      loading.value = false
    }
  }

  async function setRole(userId: string, role: AccountRole): Promise<AdminUser> {
    const updated = await api.updateAdminUser(userId, role)
    users.value = users.value.map((user) => (user.id === userId ? updated : user))
    return updated
  }

  async function revokeInvitation(invitationId: string): Promise<void> {
    await api.revokeAdminInvitation(invitationId)
    invitations.value = invitations.value.filter((invitation) => invitation.id !== invitationId)
  }

  /** Yields the collections whose keys the administrator should renew (they own them, or take them over, and they stay). */
  async function deleteUser(userId: string, successors: SuccessorChoice[]): Promise<DeletionPreviewCollection[]> {
    const preview = await api.getUserDeletionPreview(userId)
    if (preview.is_last_admin) {
      throw new ApiError({ code: 'last_admin', status: 422, message: 'Der letzte Admin lässt sich nicht löschen.' })
    }
    const unresolved = unresolvedSuccessions(preview.collections, successors)
    if (unresolved.length > 0) {
      throw new ApiError({
        code: 'successor_required',
        status: 422,
        message: 'Bitte bestimme für jede geteilte Collection einen Nachfolger.',
        details: { collections: unresolved },
      })
    }
    await api.deleteUser(userId, successors)
    users.value = users.value.filter((user) => user.id !== userId)
    // A collection the administrator takes over as successor is theirs now too: the deleted person
    // could read it, so its key is renewed with the ones they owned before.
    const selfId = users.value.find((user) => user.is_self)?.id
    const takenOver = (id: string) => selfId !== undefined && successors.some((s) => s.collection_id === id && s.user_id === selfId)
    const toRenew = preview.collections.filter((c) => c.outcome !== 'delete' && (c.requester_role === 'owner' || takenOver(c.collection_id)))
    void vault.syncNow()
    return toRenew
  }

  /** One collection after the other; those the administrator cannot manage by now are skipped. */
  async function rotateCollections(collectionIds: string[], progress: (done: number, total: number) => void = () => undefined): Promise<void> {
    await vault.syncNow()
    for (const [index, id] of collectionIds.entries()) {
      if (vault.canManage(id)) await vault.rotateKey(id)
      progress(index + 1, collectionIds.length)
    }
  }

  return {
    users: computed(() => users.value),
    invitations: computed(() => invitations.value),
    loading: computed(() => loading.value),
    load,
    setRole,
    revokeInvitation,
    preview: (userId: string) => api.getUserDeletionPreview(userId),
    deleteUser,
    rotateCollections,
  }
})
