// Path segments that work like a password: the invitation token after the page's `/einladung/`
// (the web link may put a "#" before it) and after the API's `/invitations/`. The server masks the
// same segments in its own request lines. Routes match without regard to case, so the mask does too.
const SECRET_SEGMENT = /(\/einladung\/#?|\/api\/v1\/invitations\/)[^/?#\s]+/gi

/**
 * The text with every secret path segment replaced by "…", wherever it appears (a route, or an
 * address inside an error text):
 *
 *   maskSecrets('route /einladung/AbC…xyz/weiter') === 'route /einladung/…/weiter'
 */
export function maskSecrets(text: string): string {
  return text.replace(SECRET_SEGMENT, '$1…')
}
