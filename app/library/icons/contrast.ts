/** A colour text that is not "#" and 3, 4, 6 or 8 hex digits. */
export class ColorTextError extends Error {
  readonly code = 'invalid_color'
  constructor() {
    super('A colour is written as # and 3, 4, 6 or 8 hex digits.')
    this.name = 'ColorTextError'
  }
}

export interface Rgb {
  r: number
  g: number
  b: number
}

export const DARK_FOREGROUND = '#16181D'
export const LIGHT_FOREGROUND = '#FFFFFF'
/** The inset outline that keeps a very light tile visible on a white surface. */
export const LIGHT_TILE_BORDER = '#16181D26'

const colorText = /^#(?:[0-9a-f]{3}|[0-9a-f]{4}|[0-9a-f]{6}|[0-9a-f]{8})$/i
const exactSixDigits = /^#[0-9a-f]{6}$/i

/** The channels of a colour text; short forms double each digit and alpha plays no part. */
export function parseColor(text: string): Rgb {
  if (!colorText.test(text)) throw new ColorTextError()
  const digits = text.slice(1)
  const long = digits.length <= 4 ? [...digits].map((digit) => digit + digit).join('') : digits
  return { r: parseInt(long.slice(0, 2), 16), g: parseInt(long.slice(2, 4), 16), b: parseInt(long.slice(4, 6), 16) }
}

/** Whether a chosen tile colour is exactly "#RRGGBB" (either case). */
export function isSixDigitColor(text: unknown): text is string {
  return typeof text === 'string' && exactSixDigits.test(text)
}

function linearChannel(value: number): number {
  const c = value / 255
  return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4
}

/** Relative luminance as WCAG 2 defines it, from 0 (black) to 1 (white). */
export function relativeLuminance(color: string): number {
  const { r, g, b } = parseColor(color)
  return 0.2126 * linearChannel(r) + 0.7152 * linearChannel(g) + 0.0722 * linearChannel(b)
}

/** WCAG 2 contrast ratio of two colours, from 1 to 21. */
export function contrastRatio(first: string, second: string): number {
  const [lighter, darker] = [relativeLuminance(first), relativeLuminance(second)].sort((a, b) => b - a) as [number, number]
  return (lighter + 0.05) / (darker + 0.05)
}

/** White on the background when it reaches a ratio of 3 (large text and symbols), else near-black. */
export function foregroundOn(background: string): typeof LIGHT_FOREGROUND | typeof DARK_FOREGROUND {
  return contrastRatio(LIGHT_FOREGROUND, background) >= 3 ? LIGHT_FOREGROUND : DARK_FOREGROUND
}

/** The outline for backgrounds so light they would melt into the page, else none. */
export function borderOn(background: string): typeof LIGHT_TILE_BORDER | null {
  return relativeLuminance(background) > 0.85 ? LIGHT_TILE_BORDER : null
}
