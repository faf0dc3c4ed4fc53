import type { ApiClient } from '../client'
import type { AccountBundle, Kdf, SessionGrant } from './wireTypes'
import { normaliseEmail, path } from './path'
import { pickAccountBundle } from './system'

export interface InvitationInfo {
  email: string
  name: string | null
  inviter_name: string | null
  kdf_defaults: Kdf
}

/** Invitations to the server itself: by link (token) or by a code mailed to the address. */
export function invitationEndpoints(client: ApiClient) {
  return {
    async getInvitation(token: string): Promise<InvitationInfo> {
      return client.request<InvitationInfo>({ path: path`/invitations/${token}`, auth: false })
    },

    async requestInvitationCode(email: string): Promise<void> {
      await client.request({ method: 'POST', path: '/invitation-codes', auth: false, body: { email: normaliseEmail(email) } })
    },

    async verifyInvitationCode(email: string, code: string): Promise<string> {
      const answer = await client.request<{ token: string }>({
        method: 'POST',
        path: '/invitation-codes/verify',
        auth: false,
        body: { email: normaliseEmail(email), code },
      })
      return answer.token
    },

    async acceptInvitation(token: string, bundle: AccountBundle): Promise<SessionGrant> {
      return client.request<SessionGrant>({
        method: 'POST',
        path: path`/invitations/${token}/accept`,
        auth: false,
        body: pickAccountBundle(bundle),
      })
    },
  }
}
