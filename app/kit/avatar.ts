/** The twelve tile colours; avatars without a stored colour take one by hash. */
export const PALETTE = ['#C2410C', '#B45309', '#4D7C0F', '#047857', '#0F766E', '#0369A1', '#1D4ED8', '#6D28D9', '#A21CAF', '#BE123C', '#57534E', '#334155'] as const

/** FNV-1a over the UTF-8 bytes, 32 bits; the palette index is the result modulo 12. */
export function colorByHash(text: string): string {
  let hash = 2166136261
  for (const byte of new TextEncoder().encode(text)) {
    hash ^= byte
    hash = Math.imul(hash, 16777619) >>> 0
  }
  return PALETTE[hash % PALETTE.length]!
}

/** "?" without words; the first two characters of one word; else the first of the first two words. */
export function initialsFor(name: string | null | undefined): string {
  const words = (name ?? '').trim().split(/\s+/u).filter(Boolean)
  if (words.length === 0) return '?'
  const chars = (word: string) => [...word]
  const initials = words.length === 1 ? chars(words[0]!).slice(0, 2).join('') : chars(words[0]!)[0]! + chars(words[1]!)[0]!
  return initials.toUpperCase()
}

export const AVATAR_STACK_LIMIT = 4
