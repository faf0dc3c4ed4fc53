import type { PlatformBridge } from '@/core/platform/platformBridge'

/** The address a click on a link to another http(s) origin would open, or null. */
export function externalTarget(event: MouseEvent, pageOrigin: string): string | null {
  if (event.defaultPrevented) return null
  if (event.button !== undefined && event.button !== 0 && event.button !== 1) return null
  const start = event.target
  if (!(start instanceof Element)) return null
  const link = start.closest('a[href], area[href]')
  if (!link) return null
  const href = link.getAttribute('href') ?? ''
  if (href === '' || href.startsWith('#')) return null
  let url: URL
  try {
    url = new URL(href, link.baseURI)
  } catch {
    return null
  }
  if (url.protocol !== 'http:' && url.protocol !== 'https:') return null
  return url.origin === pageOrigin ? null : url.href
}

/**
 * In the shell a link must never replace the page: clicks on links to other web origins open in
 * the system browser instead. Yields the operation that removes the interception.
 */
export function interceptExternalLinks(bridge: PlatformBridge, target: Window = window): () => void {
  const onClick = (event: MouseEvent) => {
    const address = externalTarget(event, target.location.origin)
    if (address === null) return
    event.preventDefault()
    void bridge.openExternal(address)
  }
  target.addEventListener('click', onClick, true)
  target.addEventListener('auxclick', onClick, true)
  return () => {
    target.removeEventListener('auxclick', onClick, true)
    target.removeEventListener('click', onClick, true)
  }
}
