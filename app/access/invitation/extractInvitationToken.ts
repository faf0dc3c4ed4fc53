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
