/**
 * The twelve tile colours, in the order the colour choice offers them. Entry tiles without a chosen
 * colour and avatars without a stored one take a colour from this list by hash, so the same text
 * always gets the same colour on every device.
 */
export const PALETTE = ['#C2410C', '#B45309', '#4D7C0F', '#047857', '#0F766E', '#0369A1', '#1D4ED8', '#6D28D9', '#A21CAF', '#BE123C', '#57534E', '#334155'] as const

export type PaletteColor = (typeof PALETTE)[number]

const FNV_OFFSET_BASIS = 2166136261
const FNV_PRIME = 16777619

/** FNV-1a over the UTF-8 bytes of `text`, as an unsigned 32-bit number. */
export function fnv1a32(text: string): number {
  let hash = FNV_OFFSET_BASIS
  for (const byte of new TextEncoder().encode(text)) {
    hash ^= byte
    hash = Math.imul(hash, FNV_PRIME) >>> 0
  }
  return hash
}

/** The palette colour of `text`: its FNV-1a hash modulo twelve. */
export function colorByHash(text: string): PaletteColor {
  return PALETTE[fnv1a32(text) % PALETTE.length]!
}
