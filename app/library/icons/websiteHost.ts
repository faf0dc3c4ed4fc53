const startsWithScheme = /^[A-Za-z][A-Za-z0-9+.-]*:\/\//
const ipv4Like = /^\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3}$/

/** Suffixes under which a registrable domain has three labels (example.co.uk). */
export const TWO_LEVEL_SUFFIXES: ReadonlySet<string> = new Set([
  'co.uk', 'org.uk', 'ac.uk', 'gov.uk', 'com.au', 'net.au', 'org.au', 'co.nz', 'com.br', 'com.mx',
  'com.ar', 'co.jp', 'ne.jp', 'co.kr', 'co.in', 'com.tr', 'co.za', 'com.cn', 'com.hk', 'com.sg',
])

/**
 * The host name of a website as the user typed it: "https://" is assumed when no scheme is given,
 * the name is lower-cased without a trailing "." and without a leading "www.". Null for empty
 * text, text that is no URL, and URLs without a host.
 */
export function hostOfWebsite(website: string): string | null {
  const trimmed = website.trim()
  if (!trimmed) return null
  let url: URL
  try {
    url = new URL(startsWithScheme.test(trimmed) ? trimmed : `https://${trimmed}`)
  } catch {
    return null
  }
  const host = url.hostname.toLowerCase().replace(/\.$/, '')
  if (!host) return null
  return host.startsWith('www.') ? host.slice(4) : host
}

/**
 * The part of a host that its owner registered: the last two labels, or three under a two-level
 * suffix. IP addresses, hosts without a dot and hosts of at most two labels come back whole.
 */
export function registrableDomain(host: string): string {
  if (ipv4Like.test(host) || host.includes(':') || !host.includes('.')) return host
  const labels = host.split('.')
  if (labels.length <= 2) return host
  const lastTwo = labels.slice(-2).join('.')
  return TWO_LEVEL_SUFFIXES.has(lastTwo) ? labels.slice(-3).join('.') : lastTwo
}

/** The registrable domain of the first website that has a host, for the colour hash. */
export function firstRegistrableDomain(websites: readonly string[]): string | null {
  for (const website of websites) {
    const host = hostOfWebsite(website)
    if (host) return registrableDomain(host)
  }
  return null
}
