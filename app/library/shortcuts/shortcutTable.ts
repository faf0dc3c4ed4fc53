import { platformBridge } from '@/core/platform/bridge'
import type { Environment } from '@/core/platform/environment'
import { detectOsFamily, type OsFamily } from '@/core/platform/osFamily'
import { translate } from '@/i18n/i18n'

export type ShortcutId =
  | 'lock'
  | 'search'
  | 'settings'
  | 'overview'
  | 'escape'
  | 'moveUp'
  | 'moveDown'
  | 'openEntry'
  | 'allEntries'
  | 'collection'
  | 'newEntry'
  | 'edit'
  | 'save'
  | 'favorite'
  | 'share'
  | 'delete'
  | 'copyPassword'
  | 'copyUsername'
  | 'copyTotp'

export type ShortcutGroup = 'general' | 'navigation' | 'entries' | 'copy'

/**
 * A key with its modifiers. `mod` is the primary modifier (Command on macOS, Control elsewhere).
 * Letters are written in lower case, named keys by their `KeyboardEvent.key` name.
 */
export interface KeyCombo {
  key: string
  mod?: boolean
  alt?: boolean
  shift?: boolean
}

export interface ShortcutDefinition {
  id: ShortcutId
  group: ShortcutGroup
  /** Catalogue key of the action's name (`shortcuts.action.<name>`). */
  labelKey: string
  combo: KeyCombo
  /** Replaces `combo` in a plain browser, where the browser keeps the native combo for itself. */
  webCombo?: KeyCombo
  allowWhileTyping?: boolean
  skipOnInteractive?: boolean
  allowRepeat?: boolean
  requiresNoSelection?: boolean
  /** The key stands for the digits 1 to 9; the action receives the digit. */
  digits?: boolean
}

/** The key of the `digits` row; the matcher puts the pressed digit in its place. */
export const DIGIT_KEY = '1-9'

const row = (id: ShortcutId, group: ShortcutGroup, name: string, combo: KeyCombo, extra: Partial<ShortcutDefinition> = {}): ShortcutDefinition =>
  Object.freeze({ id, group, labelKey: `shortcuts.action.${name}`, combo, ...extra })

/**
 * Every shortcut of the signed-in interface. The order matters: a key press belongs to the first
 * row it matches, so mod+Shift+S is `share` (not `save`) only because `save` asks for no Shift.
 */
export const SHORTCUTS: readonly ShortcutDefinition[] = Object.freeze([
  row('lock', 'general', 'lock', { key: 'l', mod: true }, { webCombo: { key: 'l', alt: true }, allowWhileTyping: true }),
  row('search', 'general', 'search', { key: 'f', mod: true }),
  row('settings', 'general', 'settings', { key: ',', mod: true }),
  row('overview', 'general', 'overview', { key: '/', mod: true }),
  row('escape', 'general', 'escape', { key: 'Escape' }, { allowWhileTyping: true }),
  row('moveUp', 'navigation', 'moveInList', { key: 'ArrowUp' }, { skipOnInteractive: true, allowRepeat: true }),
  row('moveDown', 'navigation', 'moveInList', { key: 'ArrowDown' }, { skipOnInteractive: true, allowRepeat: true }),
  row('openEntry', 'navigation', 'openEntry', { key: 'Enter' }, { skipOnInteractive: true }),
  row('allEntries', 'navigation', 'allEntries', { key: '0', mod: true }),
  row('collection', 'navigation', 'collectionN', { key: DIGIT_KEY, mod: true }, { webCombo: { key: DIGIT_KEY, alt: true }, digits: true }),
  row('newEntry', 'entries', 'newEntry', { key: 'n', mod: true }, { webCombo: { key: 'n', alt: true } }),
  row('edit', 'entries', 'edit', { key: 'e', mod: true }),
  row('save', 'entries', 'save', { key: 's', mod: true }, { allowWhileTyping: true }),
  row('favorite', 'entries', 'favorite', { key: 'd', mod: true }),
  row('share', 'entries', 'share', { key: 's', mod: true, shift: true }),
  row('delete', 'entries', 'delete', { key: 'Backspace', mod: true }),
  row('copyPassword', 'copy', 'copyPassword', { key: 'c', mod: true }, { requiresNoSelection: true }),
  row('copyUsername', 'copy', 'copyUsername', { key: 'c', mod: true, shift: true }),
  row('copyTotp', 'copy', 'copyTotp', { key: 'c', mod: true, alt: true }),
])

const byId = new Map(SHORTCUTS.map((definition) => [definition.id, definition]))

/** The row of `id`; an id outside the table is a programming error. */
export function shortcutById(id: string): ShortcutDefinition {
  const definition = byId.get(id as ShortcutId)
  if (!definition) throw new Error(`Unknown shortcut: ${id}`)
  return definition
}

/** The combo that applies where the page runs. */
export function activeCombo(definition: ShortcutDefinition, environment: Environment): KeyCombo {
  return environment === 'web' && definition.webCombo ? definition.webCombo : definition.combo
}

export interface ShortcutLabelContext {
  os: OsFamily
  environment: Environment
  t: (key: string) => string
}

const NAMED_KEYS: Record<string, string> = {
  Escape: 'escape',
  Enter: 'enter',
  ArrowUp: 'up',
  ArrowDown: 'down',
  Backspace: 'backspace',
  [DIGIT_KEY]: 'collectionRange',
}

function keyText(key: string, t: ShortcutLabelContext['t']): string {
  const named = NAMED_KEYS[key]
  if (named) return t(`shortcuts.keys.${named}`)
  return [...key].length === 1 ? key.toUpperCase() : key
}

/** A combo as tooltips show it: "⌘⇧S" on macOS, "Strg+Umschalt+S" elsewhere. */
export function comboLabel(combo: KeyCombo, { os, t }: Pick<ShortcutLabelContext, 'os' | 't'>): string {
  const key = keyText(combo.key, t)
  if (os === 'mac') return `${combo.mod ? '⌘' : ''}${combo.shift ? '⇧' : ''}${combo.alt ? '⌥' : ''}${key}`
  const names = [combo.mod && 'ctrl', combo.alt && 'alt', combo.shift && 'shift'].filter((name): name is string => !!name)
  return [...names.map((name) => t(`shortcuts.keyNames.${name}`)), key].join('+')
}

/** The label of a shortcut for tooltips and menus, by default for the running platform and language. */
export function shortcutLabel(id: ShortcutId, context: Partial<ShortcutLabelContext> = {}): string {
  const os = context.os ?? detectOsFamily()
  const environment = context.environment ?? platformBridge().kind
  const t = context.t ?? ((key: string) => translate(key))
  return comboLabel(activeCombo(shortcutById(id), environment), { os, t })
}
