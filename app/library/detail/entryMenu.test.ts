import { describe, expect, it } from 'vitest'
import { entryMenuItems, type EntryMenuFacts } from './entryMenu'

const text = {
  label: (action: string) => action,
  shortcut: (action: string) => ({ share: 'Strg+Umschalt+S', delete: 'Strg+⌫' })[action],
}

/** Each item as "id", with "!" for disabled, "danger" and a "|" before a separator. */
function shape(facts: EntryMenuFacts): string[] {
  return entryMenuItems(facts, text).map((item) => `${item.separatorBefore ? '| ' : ''}${item.id}${item.disabled ? '!' : ''}${item.danger ? ' danger' : ''}`)
}

describe('entry menu', () => {
  it.each<[string, EntryMenuFacts, string[]]>([
    ['editor, online', { supported: true, writable: true, writesBlocked: false }, ['share', 'move', 'duplicate', '| delete danger']],
    ['reader, online', { supported: true, writable: false, writesBlocked: false }, ['share', 'duplicate']],
    ['anyone while offline or while an update is required', { supported: true, writable: false, writesBlocked: true }, ['share', 'duplicate!']],
    ['damaged or unsupported, editor', { supported: false, writable: true, writesBlocked: false }, ['delete danger']],
    ['damaged or unsupported, reader', { supported: false, writable: false, writesBlocked: false }, []],
    ['damaged, offline', { supported: false, writable: false, writesBlocked: true }, []],
  ])('%s', (_, facts, expected) => {
    expect(shape(facts)).toEqual(expected)
  })

  it('labels share and delete with their shortcuts and nothing else', () => {
    const items = entryMenuItems({ supported: true, writable: true, writesBlocked: false }, text)
    expect(items.map((item) => [item.id, item.shortcut])).toEqual([
      ['share', 'Strg+Umschalt+S'],
      ['move', undefined],
      ['duplicate', undefined],
      ['delete', 'Strg+⌫'],
    ])
  })
})
