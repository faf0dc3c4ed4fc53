import brandHosts from './brandHosts.json'
import { hostOfWebsite, registrableDomain } from './websiteHost'

/** The brand keys, one per row of the brand table. */
export type BrandKey = keyof typeof brandHosts

export interface BrandHostMaps {
  /** Exact host (a registrable domain, or one sub-domain of it) → brand key. */
  exact: ReadonlyMap<string, BrandKey>
  /** Second-level label of a `<label>.*` pattern, under any top-level domain → brand key. */
  wildcard: ReadonlyMap<string, BrandKey>
}

/**
 * Builds the two lookup maps from the host patterns. A pattern claimed by two brands is a mistake
 * in the data that would silently hide one of them, so it fails loudly here.
 */
export function buildBrandHostMaps(patterns: Readonly<Record<string, readonly string[]>>): BrandHostMaps {
  const exact = new Map<string, BrandKey>()
  const wildcard = new Map<string, BrandKey>()
  for (const [key, hosts] of Object.entries(patterns)) {
    for (const pattern of hosts) {
      const [target, name] = pattern.endsWith('.*') ? [wildcard, pattern.slice(0, -2)] : [exact, pattern]
      const owner = target.get(name)
      if (owner !== undefined) throw new Error(`brand host pattern ${pattern} belongs to ${owner} and ${key}`)
      target.set(name, key as BrandKey)
    }
  }
  return { exact, wildcard }
}

// Built once with the interface: small, and needed before the brand table itself is fetched.
const brandHostMaps = buildBrandHostMaps(brandHosts)

/**
 * The brand of one website: the full host first, then ever shorter parents down to two labels in
 * the exact map (so a sub-domain of another brand wins over its parent), then the first label of
 * the registrable domain in the wildcard map.
 */
export function brandKeyOfWebsite(website: string, maps: BrandHostMaps = brandHostMaps): BrandKey | null {
  const host = hostOfWebsite(website)
  if (!host) return null
  const labels = host.split('.')
  for (let i = 0; i <= labels.length - 2; i++) {
    const key = maps.exact.get(labels.slice(i).join('.'))
    if (key !== undefined) return key
  }
  const label = registrableDomain(host).split('.')[0]!
  return maps.wildcard.get(label) ?? null
}

/** The brand of an entry: the first website, in stored order, that names one. */
export function brandKeyOfWebsites(websites: readonly string[], maps: BrandHostMaps = brandHostMaps): BrandKey | null {
  for (const website of websites) {
    const key = brandKeyOfWebsite(website, maps)
    if (key !== null) return key
  }
  return null
}
