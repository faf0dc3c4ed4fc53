/**
 * The item a navigation key moves to among `count` items from `index`: one step down or up
 * (stopping at the ends), or to the first or last. Null for any other key.
 */
export function rovingTarget(count: number, index: number, key: string): number | null {
  if (count === 0) return null
  switch (key) {
    case 'ArrowDown':
      return Math.min(index + 1, count - 1)
    case 'ArrowUp':
      return Math.max(index - 1, 0)
    case 'Home':
      return 0
    case 'End':
      return count - 1
    default:
      return null
  }
}

/** The one item in the tab order: the current route's, else the one focused last, else the first. */
export function tabStopKey(keys: readonly string[], currentKey: string | null, lastFocusedKey: string | null): string | null {
  if (currentKey !== null && keys.includes(currentKey)) return currentKey
  if (lastFocusedKey !== null && keys.includes(lastFocusedKey)) return lastFocusedKey
  return keys[0] ?? null
}

export function hasModifier(event: Pick<KeyboardEvent, 'altKey' | 'ctrlKey' | 'metaKey' | 'shiftKey'>): boolean {
  return event.altKey || event.ctrlKey || event.metaKey || event.shiftKey
}
