const dayMs = 86_400_000

/** Length as people count it: an emoji is one character, not two UTF-16 units. */
export function codePointLength(text: string): number {
  let count = 0
  for (const _ of text) count++
  return count
}

/** Whole days elapsed since a timestamp, never negative; null when the timestamp is missing or unreadable. */
export function daysSince(timestamp: string | null | undefined, now: Date | number = Date.now()): number | null {
  if (typeof timestamp !== 'string' || !timestamp) return null
  const then = Date.parse(timestamp)
  if (Number.isNaN(then)) return null
  const elapsed = (typeof now === 'number' ? now : now.getTime()) - then
  return Math.max(0, Math.floor(elapsed / dayMs))
}
