/**
 * The only addresses the page opens outside itself: absolute http(s) addresses with a host and
 * without credentials. Yields the parsed, re-serialised form, or null when refused.
 */
export function safeExternalUrl(address: unknown): string | null {
  if (typeof address !== 'string') return null
  let url: URL
  try {
    url = new URL(address)
  } catch {
    return null
  }
  if (url.protocol !== 'http:' && url.protocol !== 'https:') return null
  if (url.username !== '' || url.password !== '' || url.hostname === '') return null
  return url.href
}
