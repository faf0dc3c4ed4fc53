import type { Environment } from '@/core/platform/environment'
import type { OsFamily } from '@/core/platform/osFamily'
import { activeCombo, comboLabel, shortcutById, type KeyCombo, type ShortcutGroup, type ShortcutId } from './shortcutTable'

/** The overview's groups; moving up and down share one row. */
export const OVERVIEW_GROUPS: readonly { id: ShortcutGroup; rows: readonly (readonly ShortcutId[])[] }[] = [
  { id: 'general', rows: [['lock'], ['search'], ['settings'], ['overview'], ['escape']] },
  { id: 'navigation', rows: [['moveUp', 'moveDown'], ['openEntry'], ['allEntries'], ['collection']] },
  { id: 'entries', rows: [['newEntry'], ['edit'], ['save'], ['favorite'], ['share'], ['delete']] },
  { id: 'copy', rows: [['copyPassword'], ['copyUsername'], ['copyTotp']] },
]

export interface OverviewRow {
  labelKey: string
  /** One list of key caps per combo. */
  combos: string[][]
}

/** The key caps of a combo: each symbol on macOS, each name elsewhere. */
export function keyCaps(combo: KeyCombo, os: OsFamily, t: (key: string) => string): string[] {
  const label = comboLabel(combo, { os, t })
  if (os !== 'mac') return label.split('+')
  const modifiers = [combo.mod && '⌘', combo.shift && '⇧', combo.alt && '⌥'].filter((cap): cap is string => !!cap)
  return [...modifiers, label.slice(modifiers.join('').length)]
}

export function overviewRows(ids: readonly ShortcutId[], os: OsFamily, environment: Environment, t: (key: string) => string): OverviewRow {
  const definitions = ids.map((id) => shortcutById(id))
  return { labelKey: definitions[0]!.labelKey, combos: definitions.map((definition) => keyCaps(activeCombo(definition, environment), os, t)) }
}
