import type { ApiClient } from '../client'
import type { AccountRole, AdminInvitation, AdminUser, DeletionPreview, SuccessorChoice } from './wireTypes'
import { path } from './path'
import { pickSuccessor } from './account'

export interface AdminOverview {
  users: AdminUser[]
  invitations: AdminInvitation[]
}

/** Account administration; the server refuses these to anyone but administrators. */
export function adminEndpoints(client: ApiClient) {
  return {
    async listAdminUsers(): Promise<AdminOverview> {
      return client.request<AdminOverview>({ path: '/admin/users' })
    },

    async updateAdminUser(id: string, role: AccountRole): Promise<AdminUser> {
      return client.request<AdminUser>({ method: 'PATCH', path: path`/admin/users/${id}`, body: { role } })
    },

    async getUserDeletionPreview(id: string): Promise<DeletionPreview> {
      return client.request<DeletionPreview>({ path: path`/admin/users/${id}/deletion-preview` })
    },

    async deleteUser(id: string, successors: SuccessorChoice[]): Promise<void> {
      await client.request({ method: 'DELETE', path: path`/admin/users/${id}`, body: { successors: successors.map(pickSuccessor) } })
    },

    async revokeAdminInvitation(id: string): Promise<void> {
      await client.request({ method: 'DELETE', path: path`/admin/invitations/${id}` })
    },
  }
}
