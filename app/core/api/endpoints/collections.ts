import type { ApiClient } from '../client'
import type { Collection, CollectionInvitation, CollectionRole, Envelope, SealedEnvelope } from './wireTypes'
import { path } from './path'

/** Re-encrypting a whole collection can take long on a big vault. */
export const ROTATE_KEY_TIMEOUT_MS = 120_000

export interface KeyRotation {
  current_key_version: number
  encrypted_metadata: Envelope
  /** A wrapped key for every active member. */
  members: { user_id: string; wrapped_key: SealedEnvelope }[]
  /** Every item of the collection, re-encrypted. */
  items: { id: string; expected_revision: number; encrypted_payload: Envelope }[]
}

export interface NewMember {
  user_id: string
  role: CollectionRole
  wrapped_key: SealedEnvelope
  key_version: number
}

export interface CollectionInvitationRequest {
  email: string
  role: CollectionRole
  name?: string
}

export function collectionEndpoints(client: ApiClient) {
  return {
    /** Offered by the server; the vault learns its collections through synchronisation. */
    async listCollections(): Promise<void> {
      await client.request({ path: '/collections' })
    },

    async createCollection(id: string, encryptedMetadata: Envelope, wrappedKey: SealedEnvelope): Promise<Collection> {
      return client.request<Collection>({
        method: 'POST',
        path: '/collections',
        body: { id, encrypted_metadata: encryptedMetadata, wrapped_key: wrappedKey },
      })
    },

    async getCollection(id: string): Promise<Collection> {
      return client.request<Collection>({ path: path`/collections/${id}` })
    },

    async updateCollection(id: string, encryptedMetadata: Envelope, keyVersion: number): Promise<Collection> {
      return client.request<Collection>({
        method: 'PATCH',
        path: path`/collections/${id}`,
        body: { encrypted_metadata: encryptedMetadata, key_version: keyVersion },
      })
    },

    async deleteCollection(id: string): Promise<void> {
      await client.request({ method: 'DELETE', path: path`/collections/${id}` })
    },

    async rotateKey(id: string, rotation: KeyRotation): Promise<void> {
      await client.request({
        method: 'POST',
        path: path`/collections/${id}/rotate-key`,
        timeoutMs: ROTATE_KEY_TIMEOUT_MS,
        body: {
          current_key_version: rotation.current_key_version,
          encrypted_metadata: rotation.encrypted_metadata,
          members: rotation.members.map((m) => ({ user_id: m.user_id, wrapped_key: m.wrapped_key })),
          items: rotation.items.map((i) => ({ id: i.id, expected_revision: i.expected_revision, encrypted_payload: i.encrypted_payload })),
        },
      })
    },

    async listMembers(id: string): Promise<void> {
      await client.request({ path: path`/collections/${id}/members` })
    },

    async addMember(id: string, member: NewMember): Promise<void> {
      await client.request({
        method: 'POST',
        path: path`/collections/${id}/members`,
        body: { user_id: member.user_id, role: member.role, wrapped_key: member.wrapped_key, key_version: member.key_version },
      })
    },

    async updateMember(id: string, userId: string, role: CollectionRole): Promise<void> {
      await client.request({ method: 'PATCH', path: path`/collections/${id}/members/${userId}`, body: { role } })
    },

    /** Also how one leaves a collection: with one's own user id. */
    async removeMember(id: string, userId: string): Promise<void> {
      await client.request({ method: 'DELETE', path: path`/collections/${id}/members/${userId}` })
    },

    async grantKey(id: string, userId: string, wrappedKey: SealedEnvelope, keyVersion: number): Promise<void> {
      await client.request({
        method: 'POST',
        path: path`/collections/${id}/members/${userId}/grant`,
        body: { wrapped_key: wrappedKey, key_version: keyVersion },
      })
    },

    async listPendingGrants(): Promise<void> {
      await client.request({ path: '/pending-grants' })
    },

    async listCollectionInvitations(id: string): Promise<CollectionInvitation[]> {
      const answer = await client.request<{ invitations: CollectionInvitation[] }>({ path: path`/collections/${id}/invitations` })
      return answer.invitations
    },

    /** Fails with `user_exists` (and `details.user`) when the address already has an account. */
    async inviteToCollection(id: string, invitation: CollectionInvitationRequest): Promise<CollectionInvitation> {
      const name = invitation.name?.trim()
      return client.request<CollectionInvitation>({
        method: 'POST',
        path: path`/collections/${id}/invitations`,
        body: { email: invitation.email.trim(), role: invitation.role, ...(name ? { name } : {}) },
      })
    },

    async revokeCollectionInvitation(id: string, invitationId: string): Promise<void> {
      await client.request({ method: 'DELETE', path: path`/collections/${id}/invitations/${invitationId}` })
    },
  }
}
