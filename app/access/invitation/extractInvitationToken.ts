// A link contains the token after `/einladung/` (the web page may put a "#" before it).
const AFTER_INVITATION_PATH = /\/einladung\/#?([^/?#\s]+)/
// A text copied from elsewhere may end in the fragment form "…#<token>".
const TRAILING_FRAGMENT = /#([^/?#\s]+)\s*$/

/**
 * The invitation token in what the user pasted or typed: a whole link, a text ending in
 * `#<token>`, or the bare token. Typed tokens are passed on as they are; the server decides.
 *
 *   extractInvitationToken('https://vault.example/einladung/abc?x=1') === 'abc'
 */
export function extractInvitationToken(text: string): string {
  const trimmed = text.trim()
  if (!trimmed) return ''
  const inPath = AFTER_INVITATION_PATH.exec(trimmed)
  if (inPath) return inPath[1]!
  const inFragment = TRAILING_FRAGMENT.exec(trimmed)
  if (inFragment) return inFragment[1]!
  const lastSeparator = Math.max(trimmed.lastIndexOf('/'), trimmed.lastIndexOf('#'))
  return trimmed.slice(lastSeparator + 1)
}

// A server's tokens are 43 characters; this is far beyond any token, and far below the length at
// which the request address itself would be refused.
export const MAX_INVITATION_TOKEN_LENGTH = 256

/** Whether a token is too long to be an invitation: such a text is refused before any request. */
export function isOverlongInvitationToken(token: string): boolean {
  return token.length > MAX_INVITATION_TOKEN_LENGTH
}
