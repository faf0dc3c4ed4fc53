import { describe, expect, it } from 'vitest'
import type { BrandRow } from './brandTable'
import { colorByHash } from './palette'
import { describeTile, normalizeTitleForHash, tileLetter, type TileInput } from './tileRule'

const rows: Record<string, BrandRow> = {
  github: { title: 'GitHub', hex: '181717', path: 'M1 1h22' },
  gmail: { title: 'Gmail', hex: 'ea4335', path: 'M2 2h20' },
  google: { title: 'Google', hex: '4285F4', path: 'M3 3h18' },
  sony: { title: 'Sony', hex: 'FFFFFF', path: 'M4 4h16' },
}
const loaded = (key: string) => rows[key] ?? null
const notLoaded = () => null
const entry = (overrides: Partial<TileInput>): TileInput => ({ title: 'Konto', type: 'password', urls: [], ...overrides })
const white = '#FFFFFF'
const dark = '#16181D'

describe('tile rule', () => {
  it.each<[string, Partial<TileInput>, (key: string) => BrandRow | null, object]>([
    [
      'a recognised brand shows its mark on its colour',
      { urls: ['www.github.com/login'] },
      loaded,
      { kind: 'brand', slug: 'github', title: 'GitHub', path: 'M1 1h22', background: '#181717', foreground: white, border: null },
    ],
    ['a sub-domain brand wins over the parent domain brand', { urls: ['https://mail.google.com'] }, loaded, { kind: 'brand', slug: 'gmail', background: '#EA4335' }],
    ['a white brand gets a dark mark and the outline', { urls: ['sony.de'] }, loaded, { kind: 'brand', slug: 'sony', foreground: dark, border: '#16181D26' }],
    [
      'until the table arrives the letter stands on the domain colour',
      { title: 'github', urls: ['https://github.com'] },
      notLoaded,
      { kind: 'letter', letter: 'G', background: colorByHash('github.com'), foreground: white, border: null },
    ],
    [
      'a chosen symbol without a colour never shows the brand',
      { icon: 'wifi', urls: ['https://github.com'] },
      loaded,
      { kind: 'icon', icon: 'wifi', background: colorByHash('github.com'), foreground: white, border: null },
    ],
    [
      'a chosen dark colour: white letter, no brand, no outline',
      { title: 'ada', color: '#1d4ed8', urls: ['github.com'] },
      loaded,
      { kind: 'letter', letter: 'A', background: '#1D4ED8', foreground: white, border: null },
    ],
    [
      'a chosen light colour: dark letter with the outline',
      { title: 'ada', color: '#fafafa' },
      loaded,
      { kind: 'letter', letter: 'A', background: '#FAFAFA', foreground: dark, border: '#16181D26' },
    ],
    ['a chosen yellow: dark letter, no outline', { color: '#FFCC00' }, loaded, { kind: 'letter', foreground: dark, border: null }],
    ['a note with a chosen colour shows the page symbol', { type: 'note', color: '#FFFFFF' }, loaded, { kind: 'icon', icon: 'file-text', foreground: dark }],
    ['a note with a chosen symbol and colour shows that symbol', { type: 'note', color: '#047857', icon: 'heart' }, loaded, { kind: 'icon', icon: 'heart' }],
    [
      'a note without websites takes the colour of its title',
      { type: 'note', title: '  Rezepte  ' },
      loaded,
      { kind: 'icon', icon: 'file-text', background: colorByHash('rezepte') },
    ],
    [
      'a colour that is not #RRGGBB is ignored',
      { color: '#ABC', urls: ['github.com'] },
      loaded,
      { kind: 'brand', slug: 'github' },
    ],
    ['a symbol that is not one of the eighteen is ignored', { icon: 'rocket', urls: ['github.com'] }, loaded, { kind: 'brand', slug: 'github' }],
    [
      'an unreadable website gives way to the next one',
      { urls: ['http://exa mple.com', 'https://login.example.org'] },
      loaded,
      { kind: 'letter', background: colorByHash('example.org') },
    ],
    ['an IP address is hashed whole', { urls: ['http://192.168.1.10:8080'] }, loaded, { background: colorByHash('192.168.1.10') }],
    ['a single-label host is hashed whole', { urls: ['nas:5000'] }, loaded, { background: colorByHash('nas') }],
    ['an IPv6 host is hashed whole', { urls: ['http://[fe80::1]/'] }, loaded, { background: colorByHash('[fe80::1]') }],
  ])('%s', (_label, overrides, lookup, expected) => {
    expect(describeTile(entry(overrides), lookup, 'de')).toMatchObject(expected)
  })

  it('gives entries with the same website domain the same colour', () => {
    const first = describeTile(entry({ title: 'Alpha', urls: ['https://shop.example.co.uk/login'] }), loaded, 'de')
    const second = describeTile(entry({ title: 'Beta', urls: ['example.co.uk'] }), loaded, 'de')
    expect(first.background).toBe(second.background)
    expect(first.background).toBe(colorByHash('example.co.uk'))
  })

  it('gives entries without websites the colour of their normalised title', () => {
    const spellings = ['Café  Konto', '  cafe\u0301 konto ', 'CAFÉ\tKONTO']
    const colours = spellings.map((title) => describeTile(entry({ title }), loaded, 'de').background)
    expect(new Set(colours)).toEqual(new Set([colorByHash('café konto')]))
  })

  it('reads a list of websites again when it was changed in place (an editor typing into it)', () => {
    const urls = ['github.com']
    expect(describeTile(entry({ urls }), loaded, 'de')).toMatchObject({ kind: 'brand', slug: 'github' })
    urls[0] = 'mail.google.com'
    expect(describeTile(entry({ urls }), loaded, 'de')).toMatchObject({ kind: 'brand', slug: 'gmail' })
    urls.splice(0, 1, 'example.co.uk')
    expect(describeTile(entry({ urls }), loaded, 'de')).toMatchObject({ kind: 'letter', background: colorByHash('example.co.uk') })
  })
})

describe('title helpers', () => {
  it.each([
    ['  Mein \n\t Konto  ', 'mein konto'],
    ['Cafe\u0301', 'café'],
  ])('normalises %j to %j for the hash', (title, normalised) => {
    expect(normalizeTitleForHash(title)).toBe(normalised)
  })

  it.each([
    ['bank', 'de', 'B'],
    ['  übersicht', 'de', 'Ü'],
    ['istanbul', 'tr', 'İ'],
    ['𝒜lpha', 'en', '𝒜'],
    ['', 'de', '•'],
    ['   ', 'de', '•'],
  ])('the letter of %j in %s is %s', (title, locale, letter) => {
    expect(tileLetter(title, locale)).toBe(letter)
  })
})
