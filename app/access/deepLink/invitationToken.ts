// The text form of 32 random bytes in URL-safe Base64 without padding: exactly what the shell
// hands over from an invitation link. Anything else from a link is not an invitation.
const INVITATION_TOKEN = /^[A-Za-z0-9_-]{43}$/

export function isInvitationToken(value: unknown): value is string {
  return typeof value === 'string' && INVITATION_TOKEN.test(value)
}

/** The invitation screen for a token; the token is one path segment, whatever it contains. */
export function invitationRoute(token: string): string {
  return `/einladung/${encodeURIComponent(token)}`
}
