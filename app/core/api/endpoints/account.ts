import type { ApiClient } from '../client'
import type { Account, DeletionPreview, Envelope, Kdf, SuccessorChoice } from './wireTypes'

export interface ProfileChanges {
  name?: string
  color?: string | null
  language?: string
  theme?: string
}

export interface PasswordChange {
  current_auth_hash: string
  kdf: Kdf
  salt: string
  auth_hash: string
  encrypted_private_key: Envelope
  encrypted_recovery_key: Envelope
}

const PROFILE_MEMBERS = ['name', 'color', 'language', 'theme'] as const

export function accountEndpoints(client: ApiClient) {
  return {
    async getAccount(): Promise<Account> {
      return client.request<Account>({ path: '/account' })
    },

    async updateAccount(changes: ProfileChanges): Promise<Account> {
      const sent = PROFILE_MEMBERS.filter((member) => changes[member] !== undefined)
      const body = Object.fromEntries(sent.map((member) => [member, changes[member]]))
      return client.request<Account>({ method: 'PATCH', path: '/account', body })
    },

    async changePassword(change: PasswordChange): Promise<Account> {
      return client.request<Account>({
        method: 'PUT',
        path: '/account/password',
        body: {
          current_auth_hash: change.current_auth_hash,
          kdf: change.kdf,
          salt: change.salt,
          auth_hash: change.auth_hash,
          encrypted_private_key: change.encrypted_private_key,
          encrypted_recovery_key: change.encrypted_recovery_key,
        },
      })
    },

    async getDeletionPreview(): Promise<DeletionPreview> {
      return client.request<DeletionPreview>({ path: '/account/deletion-preview' })
    },

    async deleteAccount(currentAuthHash: string, successors: SuccessorChoice[]): Promise<void> {
      await client.request({
        method: 'DELETE',
        path: '/account',
        body: { current_auth_hash: currentAuthHash, successors: successors.map(pickSuccessor) },
      })
    },
  }
}

export function pickSuccessor(choice: SuccessorChoice): SuccessorChoice {
  return { collection_id: choice.collection_id, user_id: choice.user_id }
}
