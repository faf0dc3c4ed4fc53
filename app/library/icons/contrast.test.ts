import { describe, expect, it } from 'vitest'
import { borderOn, contrastRatio, foregroundOn, parseColor, relativeLuminance } from './contrast'
import { colorByHash, fnv1a32, PALETTE } from './palette'

describe('FNV-1a colour hash', () => {
  it.each([
    ['', 0x811c9dc5],
    ['a', 0xe40c292c],
    ['foobar', 0xbf9cf968],
    // Hashed over UTF-8 bytes (C3 BC), not UTF-16 code units.
    ['ü', 0x119dd44a],
  ])('FNV-1a(%j) = %i', (text, hash) => {
    expect(fnv1a32(text)).toBe(hash)
  })

  it('picks the palette colour at the hash modulo twelve', () => {
    expect(colorByHash('a')).toBe(PALETTE[0xe40c292c % 12])
    expect(colorByHash('github.com')).toBe(PALETTE[5])
  })
})

describe('WCAG contrast', () => {
  it.each([
    ['#000000', '#FFFFFF', 21],
    ['#777777', '#FFFFFF', 4.478],
    ['#767676', '#ffffff', 4.542],
    ['#0000FF', '#FFFFFF', 8.592],
    ['#FF0000', '#FFFFFF', 3.998],
    ['#FFF', '#000', 21],
  ])('%s against %s is %d : 1', (first, second, ratio) => {
    expect(contrastRatio(first, second)).toBeCloseTo(ratio, 3)
    expect(contrastRatio(second, first)).toBeCloseTo(ratio, 3)
  })

  it.each([
    ['#949494', '#FFFFFF', null],
    ['#959595', '#16181D', null],
    ['#FFCC00', '#16181D', null],
    ['#EDEDED', '#16181D', null],
    ['#EEEEEE', '#16181D', '#16181D26'],
    ['#FFFFFF', '#16181D', '#16181D26'],
    ['#000000', '#FFFFFF', null],
  ])('on %s: foreground %s, border %s', (background, foreground, border) => {
    expect([foregroundOn(background), borderOn(background)]).toEqual([foreground, border])
  })

  it('gives every palette colour white and no outline', () => {
    expect(PALETTE.map((color) => [foregroundOn(color), borderOn(color)])).toEqual(PALETTE.map(() => ['#FFFFFF', null]))
  })
})

describe('colour texts', () => {
  it.each([
    ['#abc', { r: 0xaa, g: 0xbb, b: 0xcc }],
    ['#abcd', { r: 0xaa, g: 0xbb, b: 0xcc }],
    ['#A1B2C3', { r: 0xa1, g: 0xb2, b: 0xc3 }],
    ['#a1b2c380', { r: 0xa1, g: 0xb2, b: 0xc3 }],
  ])('reads %s', (text, rgb) => {
    expect(parseColor(text)).toEqual(rgb)
  })

  it.each(['', '#', '#ab', '#abcde', '#abcdefa', '#abcdefabc', 'abcdef', '#ggg', ' #abc', 'red'])('refuses %j', (text) => {
    expect(() => relativeLuminance(text)).toThrow(expect.objectContaining({ code: 'invalid_color' }))
  })
})
