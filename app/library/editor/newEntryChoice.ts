import type { KeyFacts } from '@/library/shortcuts/shortcutMatcher'
import type { EditableType } from './editorValues'

/** The collection a new entry goes to: the one asked for when the user may write there, else the first writable one. */
export function initialTarget(asked: string | null | undefined, writable: readonly string[]): string | null {
  if (asked && writable.includes(asked)) return asked
  return writable[0] ?? null
}

/**
 * The type a key press chooses in the type dialog: a card's letter, without case, without Meta,
 * Control or Alt, and never while the focus is in a field (typing there means the field).
 */
export function typeForKey(event: KeyFacts & { target: EventTarget | null }, letters: Record<EditableType, string>): EditableType | null {
  if (event.metaKey || event.ctrlKey || event.altKey) return null
  const target = event.target as Element | null
  if (target && typeof target.closest === 'function' && target.closest('input, select, textarea')) return null
  const key = event.key.toLowerCase()
  for (const type of ['password', 'note'] as const) if (letters[type].toLowerCase() === key) return type
  return null
}
