import type { Environment } from '@/core/platform/environment'
import type { OsFamily } from '@/core/platform/osFamily'
import { activeCombo, SHORTCUTS, type KeyCombo, type ShortcutDefinition, type ShortcutId } from './shortcutTable'

export type KeyFacts = Pick<KeyboardEvent, 'key' | 'code' | 'ctrlKey' | 'metaKey' | 'altKey' | 'shiftKey'>

export interface MatchContext {
  os: OsFamily
  environment: Environment
}

export interface ShortcutMatch {
  definition: ShortcutDefinition
  /** The digit 1 to 9 for the `digits` row. */
  digit?: number
}

/** `KeyX` → "x", `DigitN` → "N": the key the finger pressed, whatever the layout and Alt make of it. */
function physicalKey(code: string): string | null {
  const letter = /^Key([A-Z])$/.exec(code)
  if (letter) return letter[1]!.toLowerCase()
  const digit = /^Digit([0-9])$/.exec(code)
  return digit ? digit[1]! : null
}

/**
 * The key as the table names it. Alt turns letters into other characters on macOS (Alt+C is "ç",
 * Alt+N a dead key), so with Alt held a character that is not a plain letter or digit counts as
 * its physical key.
 */
export function normaliseKey(event: KeyFacts): string {
  const { key } = event
  if (key === 'Dead' || key === 'Unidentified') return physicalKey(event.code) ?? key
  if ([...key].length !== 1) return key
  if (/^[A-Za-z]$/.test(key)) return key.toLowerCase()
  if (/^[0-9]$/.test(key)) return key
  return (event.altKey && physicalKey(event.code)) || key
}

/** Punctuation such as "," or "/" needs Shift on some layouts; Shift is then tolerated unless asked for. */
function isPunctuation(key: string): boolean {
  return [...key].length === 1 && !/^[A-Za-z0-9]$/.test(key)
}

export function comboMatches(combo: KeyCombo, key: string, event: KeyFacts, os: OsFamily): boolean {
  const primary = os === 'mac' ? event.metaKey : event.ctrlKey
  const other = os === 'mac' ? event.ctrlKey : event.metaKey
  if (primary !== !!combo.mod || other) return false
  if (event.altKey !== !!combo.alt) return false
  const shiftFits = isPunctuation(combo.key) ? !combo.shift || event.shiftKey : event.shiftKey === !!combo.shift
  return shiftFits && key === combo.key
}

/** The first row of the table the key press matches, or null. */
export function matchShortcut(event: KeyFacts, { os, environment }: MatchContext): ShortcutMatch | null {
  const key = normaliseKey(event)
  for (const definition of SHORTCUTS) {
    const combo = activeCombo(definition, environment)
    if (definition.digits) {
      if (/^[1-9]$/.test(key) && comboMatches({ ...combo, key }, key, event, os)) return { definition, digit: Number(key) }
    } else if (comboMatches(combo, key, event, os)) {
      return { definition }
    }
  }
  return null
}

const NON_TEXT_INPUTS = new Set(['button', 'checkbox', 'radio', 'submit', 'reset', 'image', 'file', 'color'])
const TEXT_CONTAINERS = '[contenteditable]:not([contenteditable="false"]), [role=textbox], [role=searchbox], [role=combobox], [role=spinbutton]'
const INTERACTIVE =
  'button, a[href], summary, [role=button], [role=menuitem], [role=menuitemradio], [role=menuitemcheckbox], [role=option], [role=tab], [role=switch], [role=checkbox], [role=radio], [role=slider]'

function asElement(target: EventTarget | null): Element | null {
  return target && typeof (target as Element).closest === 'function' ? (target as Element) : null
}

/** Where typed keys are text: text fields, selects, editable content and text-like widgets. */
export function isTextEntry(target: EventTarget | null): boolean {
  const element = asElement(target)
  if (!element) return false
  const tag = element.tagName
  if (tag === 'TEXTAREA' || tag === 'SELECT') return true
  if (tag === 'INPUT') return !NON_TEXT_INPUTS.has(((element as HTMLInputElement).type || 'text').toLowerCase())
  if ((element as HTMLElement).isContentEditable) return true
  return element.closest(TEXT_CONTAINERS) !== null
}

/** Where arrow keys and Enter belong to the focused control. */
export function isInteractive(target: EventTarget | null): boolean {
  return asElement(target)?.closest(INTERACTIVE) != null
}

export type ShortcutActions = Partial<Record<ShortcutId, (event: KeyboardEvent, digit?: number) => void>>

export type ShortcutDecision = { kind: 'ignore' } | { kind: 'suppress' } | { kind: 'run'; id: ShortcutId; digit?: number }

export interface DecisionContext extends MatchContext {
  hasSelection: () => boolean
}

/**
 * What one registration does with a key press: nothing (the key keeps its default), suppress the
 * default only (an auto-repeat of a row that does not repeat), or run its action.
 */
export function decideShortcut(
  event: KeyboardEvent,
  actions: ShortcutActions,
  isEnabled: ((id: ShortcutId) => boolean) | undefined,
  context: DecisionContext,
): ShortcutDecision {
  const ignore = { kind: 'ignore' } as const
  if (event.defaultPrevented || event.isComposing || event.keyCode === 229) return ignore
  const match = matchShortcut(event, context)
  if (!match) return ignore
  const { definition, digit } = match
  if (!actions[definition.id]) return ignore
  if (!definition.allowWhileTyping && isTextEntry(event.target)) return ignore
  if (definition.skipOnInteractive && isInteractive(event.target)) return ignore
  if (definition.requiresNoSelection && context.hasSelection()) return ignore
  if (isEnabled && !isEnabled(definition.id)) return ignore
  if (event.repeat && !definition.allowRepeat) return { kind: 'suppress' }
  return digit === undefined ? { kind: 'run', id: definition.id } : { kind: 'run', id: definition.id, digit }
}
