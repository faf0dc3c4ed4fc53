import { brandKeyOfWebsites } from './brandMatch'
import type { BrandRow } from './brandTable'
import { borderOn, foregroundOn, isSixDigitColor, LIGHT_FOREGROUND } from './contrast'
import { colorByHash } from './palette'
import { isTileSymbol, NOTE_SYMBOL } from './symbols'
import { firstRegistrableDomain } from './websiteHost'

export interface TileInput {
  title: string
  type: string
  urls: readonly string[]
  color?: string | null
  icon?: string | null
}

interface TileColors {
  background: string
  foreground: string
  border: string | null
}

type TileContent = { kind: 'icon'; icon: string } | { kind: 'letter'; letter: string }

export type TileDescription = TileColors & (TileContent | { kind: 'brand'; slug: string; title: string; path: string })

/** The title as the colour hash sees it: NFC, trimmed, blank runs as one space, lower case. */
export function normalizeTitleForHash(title: string): string {
  return title.normalize('NFC').trim().replace(/\s+/gu, ' ').toLowerCase()
}

/** The first character (code point) of the trimmed title in upper case, "•" for an empty title. */
export function tileLetter(title: string, locale: string): string {
  const first = [...title.trim()][0]
  return first === undefined ? '•' : first.toLocaleUpperCase(locale)
}

/**
 * How an entry's tile looks. A chosen colour wins and never shows a brand; a chosen symbol also
 * keeps the brand away; otherwise a recognised brand whose row has arrived shows its mark. All
 * else falls back to a symbol or the title's letter on a colour hashed from the domain or title.
 */
export function describeTile(entry: TileInput, lookupBrand: (key: string) => BrandRow | null, locale: string): TileDescription {
  const symbol = isTileSymbol(entry.icon) ? entry.icon : null
  const content = (): TileContent =>
    symbol !== null || entry.type === 'note' ? { kind: 'icon', icon: symbol ?? NOTE_SYMBOL } : { kind: 'letter', letter: tileLetter(entry.title, locale) }

  if (isSixDigitColor(entry.color)) {
    const background = entry.color.toUpperCase()
    return { background, foreground: foregroundOn(background), border: borderOn(background), ...content() }
  }

  const websites = websiteFacts(entry.urls)
  const brandKey = isTileSymbol(entry.icon) ? null : websites.brandKey
  const brand = brandKey === null ? null : lookupBrand(brandKey)
  if (brandKey !== null && brand !== null) {
    const background = `#${brand.hex.toUpperCase()}`
    return { background, foreground: foregroundOn(background), border: borderOn(background), kind: 'brand', slug: brandKey, title: brand.title, path: brand.path }
  }

  const hashed = colorByHash(websites.domain ?? normalizeTitleForHash(entry.title))
  return { background: hashed, foreground: LIGHT_FOREGROUND, border: null, ...content() }
}

/** The brand a tile would show once the table is there: none with a chosen colour or symbol. */
export function brandKeyToShow(entry: TileInput): string | null {
  if (isSixDigitColor(entry.color) || isTileSymbol(entry.icon)) return null
  return websiteFacts(entry.urls).brandKey
}

interface WebsiteFacts {
  /** The websites as they were when the facts were found, to notice a list changed in place. */
  text: string
  brandKey: string | null
  domain: string | null
}

// Parsing the websites is the dearest part of drawing a tile, and a fast scroll draws a score of
// tiles per frame. The facts are kept per list of websites (an entry's list lives as long as the
// entry, so nothing outlives a lock) and found again only when the list's text changed.
const factsByWebsites = new WeakMap<readonly string[], WebsiteFacts>()

function websiteFacts(urls: readonly string[]): WebsiteFacts {
  const text = urls.join('\n')
  const kept = factsByWebsites.get(urls)
  if (kept && kept.text === text) return kept
  const facts = { text, brandKey: brandKeyOfWebsites(urls), domain: firstRegistrableDomain(urls) }
  factsByWebsites.set(urls, facts)
  return facts
}
