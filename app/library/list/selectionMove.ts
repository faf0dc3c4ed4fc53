/** A move through the list: by a number of rows, or to one end. */
export type SelectionMove = number | 'first' | 'last'

/**
 * The row a move lands on, from the selected row (before the first when none is selected),
 * clamped to the first and last row; null for an empty list.
 */
export function moveTarget(ids: readonly string[], selectedId: string | null, move: SelectionMove): string | null {
  if (ids.length === 0) return null
  if (move === 'first') return ids[0]!
  if (move === 'last') return ids[ids.length - 1]!
  const from = selectedId === null ? -1 : ids.indexOf(selectedId)
  const to = Math.min(Math.max(from + move, 0), ids.length - 1)
  return ids[to]!
}

const KEY_MOVES: Record<string, SelectionMove> = { ArrowDown: 1, ArrowUp: -1, Home: 'first', End: 'last' }

export type ListKeyAction = { kind: 'move'; move: SelectionMove } | { kind: 'open' } | { kind: 'leave' }

/** What a key pressed on the list does; keys with a modifier do nothing there. */
export function listKeyAction(event: Pick<KeyboardEvent, 'key' | 'altKey' | 'ctrlKey' | 'metaKey' | 'shiftKey'>): ListKeyAction | null {
  if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return null
  const move = KEY_MOVES[event.key]
  if (move !== undefined) return { kind: 'move', move }
  if (event.key === 'Enter') return { kind: 'open' }
  if (event.key === 'Escape') return { kind: 'leave' }
  return null
}
