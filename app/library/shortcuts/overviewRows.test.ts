import { describe, expect, it } from 'vitest'
import { translateIn } from '@/i18n/i18n'
import { OVERVIEW_GROUPS, overviewRows } from './overviewRows'
import { SHORTCUTS } from './shortcutTable'

const de = (key: string) => translateIn('de', key)

describe('the shortcuts overview', () => {
  it('lists every row of the table once', () => {
    const listed = OVERVIEW_GROUPS.flatMap((group) => group.rows.flat())
    expect([...listed].sort()).toEqual(SHORTCUTS.map((row) => row.id).sort())
  })

  it.each([
    [['moveUp', 'moveDown'], 'mac', 'desktop', [['↑'], ['↓']]],
    [['share'], 'mac', 'desktop', [['⌘', '⇧', 'S']]],
    [['copyTotp'], 'other', 'desktop', [['Strg', 'Alt', 'C']]],
    [['collection'], 'other', 'web', [['Alt', '1…9']]],
    [['lock'], 'mac', 'web', [['⌥', 'L']]],
    [['delete'], 'other', 'desktop', [['Strg', '⌫']]],
  ] as const)('shows %j on %s in %s as %j', (ids, os, environment, combos) => {
    expect(overviewRows(ids, os, environment, de).combos).toEqual(combos)
  })
})
