import { describe, expect, it } from 'vitest'
import { indexedEntry } from '@/vault/search/testing/indexedEntry'
import type { EntryView } from '@/vault/store/views'
import { buildRow, buildRows, displayHost, rowMarker, rowSubline, rowTitle, type ListRow, type RowFlags } from './listRows'

const noFlags: RowFlags = { favorites: new Set(), reusedIds: new Set(), weakIds: new Set() }
const texts = { damaged: 'Beschädigt', unsupported: 'Nicht unterstützt', note: 'Notiz' }
const damaged: EntryView = { id: 'x', collectionId: 'c', revision: 1, serverCreatedAt: '', serverUpdatedAt: '', state: { kind: 'damaged', reason: 'decrypt_failed' } }
const row = (fields: Parameters<typeof indexedEntry>[1], flags: Partial<RowFlags> = {}) =>
  buildRow(indexedEntry('e', fields, '2026-01-01T00:00:00Z'), { ...noFlags, ...flags })

describe('list rows', () => {
  it('take what the list shows from the payload, and nothing from a damaged entry', () => {
    expect(row({ title: 'Bank', username: 'ana', urls: ['https://bank.test'], tags: ['geld'], totp: 'JBSWY3DPEHPK3PXP', color: '#0E6E6A', icon: 'wallet', password: 'lang genug 123' })).toEqual({
      id: 'e', collectionId: 'c', state: 'ok', type: 'password', title: 'Bank', username: 'ana', urls: ['https://bank.test'], color: '#0E6E6A', icon: 'wallet',
      tags: ['geld'], favorite: false, hasTotp: true, warning: false, supported: true,
    })
    expect(buildRow(damaged, { ...noFlags, favorites: new Set(['x']) })).toMatchObject({ state: 'damaged', type: 'damaged', title: '', username: null, urls: [], favorite: true, warning: false, supported: false })
  })

  it.each<[string, Parameters<typeof indexedEntry>[1], Partial<RowFlags>, boolean]>([
    ['a password of 7 code points', { title: 't', password: 'abc😀def' }, {}, true],
    ['a password of 8 code points', { title: 't', password: 'abcdefgh' }, {}, false],
    ['a reused password', { title: 't', password: 'abcdefghij' }, { reusedIds: new Set(['e']) }, true],
    ['a weak password', { title: 't', password: 'abcdefghij' }, { weakIds: new Set(['e']) }, true],
    ['no password', { title: 't', password: null }, {}, false],
    ['a note', { title: 't', type: 'note', password: null }, { weakIds: new Set(['e']) }, false],
  ])('warn for %s: %s', (_label, fields, flags, warning) => {
    expect(row(fields, flags).warning).toBe(warning)
  })

  it.each<[Partial<ListRow>, string | null]>([
    [{ favorite: true, warning: true, hasTotp: true }, 'favorite'],
    [{ favorite: false, warning: true, hasTotp: true }, 'warning'],
    [{ favorite: false, warning: false, hasTotp: true }, 'totp'],
    [{ favorite: false, warning: false, hasTotp: false }, null],
  ])('one marker: %j → %s', (flags, marker) => {
    expect(rowMarker({ ...row({ title: 't' }), ...flags })).toBe(marker)
  })
})

describe('rows of the vault', () => {
  const bank = indexedEntry('a', { title: 'Bank', password: 'lang genug 123' }, '2026-01-01T00:00:00Z')
  const mail = indexedEntry('b', { title: 'Mail', password: 'lang genug 456' }, '2026-01-01T00:00:00Z')

  it.each<[string, EntryView[], Partial<RowFlags>, boolean[]]>([
    ['nothing changed', [bank, mail], {}, [true, true]],
    ['one entry became a favorite', [bank, mail], { favorites: new Set(['b']) }, [true, false]],
    ['one entry got a warning', [bank, mail], { weakIds: new Set(['a']) }, [false, true]],
    ['one entry was replaced by a newer version', [{ ...bank }, mail], {}, [false, true]],
  ])('keep the row objects of entries whose row is the same: %s', (_label, entries, flags, kept) => {
    const built = new WeakMap<EntryView, ListRow>()
    const before = buildRows([bank, mail], noFlags, built)
    const after = buildRows(entries, { ...noFlags, ...flags }, built)
    expect(after.map((listRow, i) => listRow === before[i])).toEqual(kept)
    expect(after).toEqual(entries.map((entry) => buildRow(entry, { ...noFlags, ...flags })))
  })
})

describe('row text', () => {
  it.each<[string, ListRow, string | null, string, string]>([
    ['user name first', row({ title: 'Bank', username: 'ana', urls: ['https://www.bank.test/login'] }), null, 'Bank', 'ana'],
    ['else the website host without www', row({ title: 'Bank', urls: ['https://WWW.Bank.test/login', 'https://b.test'] }), null, 'Bank', 'bank.test'],
    ['collection name in front outside a collection', row({ title: 'Bank', username: 'ana' }), 'Privat', 'Bank', 'Privat · ana'],
    ['only the collection when nothing else', row({ title: 'Bank' }), 'Privat', 'Bank', 'Privat'],
    ['a note', row({ title: 'Zettel', type: 'note', username: 'ana' }), null, 'Zettel', 'Notiz'],
    ['a newer type', { ...row({ title: 'Karte' }), type: 'card', supported: false }, 'Privat', 'Karte', 'Privat · Nicht unterstützt'],
    ['a damaged entry', buildRow(damaged, noFlags), 'Privat', 'Beschädigt', 'Privat'],
    ['a damaged entry in its collection', buildRow(damaged, noFlags), null, 'Beschädigt', ''],
  ])('%s', (_label, listRow, collectionName, title, subline) => {
    expect([rowTitle(listRow, texts), rowSubline(listRow, collectionName, texts)]).toEqual([title, subline])
  })

  it.each([
    ['https://www.example.org/a', 'example.org'],
    ['http://sub.www.example.org', 'sub.www.example.org'],
    ['example.org/login', 'example.org/login'],
    ['mailto:ana@example.org', 'mailto:ana@example.org'],
  ])('host of %s → %s', (address, host) => {
    expect(displayHost(address)).toBe(host)
  })
})
