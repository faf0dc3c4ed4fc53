import type { OsFamily } from '@/core/platform/osFamily'
import { shortcutById, type KeyCombo } from '@/library/shortcuts/shortcutTable'

const PUNCTUATION_CODES: Record<string, string> = { ',': 'Comma', '/': 'Slash', '.': 'Period' }

/** The physical key that types `key` on a US layout: `KeyX`, `DigitN`, or the key's own name. */
export function keyCode(key: string): string {
  if (/^[a-z]$/i.test(key)) return `Key${key.toUpperCase()}`
  if (/^\d$/.test(key)) return `Digit${key}`
  return PUNCTUATION_CODES[key] ?? key
}

export function shortcutKeyEvent(combo: KeyCombo, os: OsFamily): KeyboardEvent {
  return new KeyboardEvent('keydown', {
    key: combo.key,
    code: keyCode(combo.key),
    metaKey: !!combo.mod && os === 'mac',
    ctrlKey: !!combo.mod && os !== 'mac',
    altKey: !!combo.alt,
    shiftKey: !!combo.shift,
    bubbles: true,
    cancelable: true,
  })
}

/**
 * What choosing a shortcut entry of the application menu does: the key press of its combo on the
 * window, so the same listeners that handle the keyboard handle the menu.
 */
export function dispatchShortcut(id: string, os: OsFamily, target: Pick<Window, 'dispatchEvent'> = window): void {
  target.dispatchEvent(shortcutKeyEvent(shortcutById(id).combo, os))
}
