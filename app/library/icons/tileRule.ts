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

  const brandKey = brandKeyToShow(entry)
  const brand = brandKey === null ? null : lookupBrand(brandKey)
  if (brandKey !== null && brand !== null) {
    const background = `#${brand.hex.toUpperCase()}`
    return { background, foreground: foregroundOn(background), border: borderOn(background), kind: 'brand', slug: brandKey, title: brand.title, path: brand.path }
  }

  const hashed = colorByHash(firstRegistrableDomain(entry.urls) ?? normalizeTitleForHash(entry.title))
  return { background: hashed, foreground: LIGHT_FOREGROUND, border: null, ...content() }
}

/** The brand a tile would show once the table is there: none with a chosen colour or symbol. */
export function brandKeyToShow(entry: TileInput): string | null {
  if (isSixDigitColor(entry.color) || isTileSymbol(entry.icon)) return null
  return brandKeyOfWebsites(entry.urls)
}
