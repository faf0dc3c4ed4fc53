import type { AdminInvitation } from '@/core/api/endpoints/wireTypes'

/** One row per invited address: its pending invitations, counted, with the earliest date. */
export interface InvitationRow {
  email: string
  ids: string[]
  count: number
  earliest: string
}

export function invitationRows(invitations: readonly AdminInvitation[]): InvitationRow[] {
  const rows = new Map<string, InvitationRow>()
  for (const invitation of invitations) {
    if (invitation.status !== 'pending') continue
    const row = rows.get(invitation.email)
    if (!row) {
      rows.set(invitation.email, { email: invitation.email, ids: [invitation.id], count: 1, earliest: invitation.created_at })
      continue
    }
    row.ids.push(invitation.id)
    row.count += 1
    if (Date.parse(invitation.created_at) < Date.parse(row.earliest)) row.earliest = invitation.created_at
  }
  return [...rows.values()]
}
