/** "?" without words; the first two characters of one word; else the first of the first two words. */
export function initialsFor(name: string | null | undefined): string {
  const words = (name ?? '').trim().split(/\s+/u).filter(Boolean)
  if (words.length === 0) return '?'
  const chars = (word: string) => [...word]
  const initials = words.length === 1 ? chars(words[0]!).slice(0, 2).join('') : chars(words[0]!)[0]! + chars(words[1]!)[0]!
  return initials.toUpperCase()
}

export const AVATAR_STACK_LIMIT = 4
