import { describe, expect, it } from 'vitest'
import { buildEntryRecord } from './buildEntryRecord'
import type { EntryDraft, EntryRecord } from './entryRecord'
import { PayloadValidationError } from './payloadValidationError'

const t0 = new Date('2026-01-31T08:05:09.123Z')
const later = (minutes: number) => new Date(t0.getTime() + minutes * 60_000)
const login: EntryDraft = { type: 'password', title: 'Bank', username: 'anna', password: 'eins', urls: ['bank.example'] }

function fieldsOf(draft: EntryDraft, previous?: EntryRecord): Record<string, string> {
  try {
    buildEntryRecord(draft, previous, t0)
  } catch (error) {
    expect(error).toBeInstanceOf(PayloadValidationError)
    return (error as PayloadValidationError).fields
  }
  return {}
}

describe('building a record', () => {
  it('builds a new password entry with canonical fields and the current time', () => {
    expect(buildEntryRecord({ ...login, title: '  Bank  ', tags: ['#Geld'] }, undefined, t0)).toEqual({
      v: 1,
      type: 'password',
      title: 'Bank',
      username: 'anna',
      password: 'eins',
      urls: ['https://bank.example'],
      totp: null,
      notes: '',
      tags: ['geld'],
      password_history: [],
      password_changed_at: t0.toISOString(),
      created_at: '2026-01-31T08:05:09.123Z',
      updated_at: '2026-01-31T08:05:09.123Z',
    })
  })

  it('ignores login fields on a note without complaining', () => {
    const note = buildEntryRecord(
      { type: 'note', title: 'Notiz', username: 'x'.repeat(999), password: 'p', totp: 'kaputt', urls: ['a', 'b'], notes: '# Hallo' },
      undefined,
      t0,
    )
    expect(note).toMatchObject({ username: null, password: null, totp: null, urls: [], notes: '# Hallo', password_changed_at: null })
  })

  it.each([
    ['three blanks', '   ', null],
    ['blanks around a name', ' anna ', ' anna '],
    ['nothing', undefined, null],
  ])('keeps a username of %s as %j', (_, username, expected) => {
    expect(buildEntryRecord({ ...login, username }, undefined, t0).username).toBe(expected)
  })

  it.each([
    ['a bare host', 'example.org', 'https://example.org'],
    ['an ftp address', ' ftp://files.example.org ', 'ftp://files.example.org'],
    ['an upper-case scheme', 'HTTP://example.org', 'HTTP://example.org'],
    ['a scheme with digits and dots', 'x-app.v2+s://open', 'x-app.v2+s://open'],
  ])('normalises %s', (_, url, expected) => {
    expect(buildEntryRecord({ ...login, urls: ['  ', url] }, undefined, t0).urls).toEqual([expected])
  })

  it('collects every field error before refusing', () => {
    expect(
      fieldsOf({
        type: 'password',
        title: ' ',
        username: 'u'.repeat(257),
        password: 'p'.repeat(1001),
        notes: 'n'.repeat(100_001),
        totp: 'ABC',
        urls: Array.from({ length: 11 }, (_, i) => `site${i}.example`),
        tags: Array.from({ length: 21 }, (_, i) => `tag${i}`),
        color: 'red',
        icon: 'rocket',
      }),
    ).toEqual({
      title: 'Bitte gib einen Titel an.',
      username: 'Der Benutzername darf höchstens 256 Zeichen lang sein.',
      password: 'Das Passwort darf höchstens 1000 Zeichen lang sein.',
      notes: 'Die Notiz darf höchstens 100.000 Zeichen lang sein.',
      totp: 'Der 2FA-Schlüssel muss aus mindestens 16 Zeichen (A bis Z, 2 bis 7) bestehen.',
      urls: 'Es sind höchstens 10 Websites erlaubt.',
      tags: 'Es sind höchstens 20 Tags erlaubt.',
      color: 'Die Farbe muss als #RRGGBB angegeben werden.',
      icon: 'Dieses Symbol wird nicht unterstützt.',
    })
  })

  it.each<[string, EntryDraft, Record<string, string>]>([
    ['an unknown type', { type: 'card', title: 'x' }, { type: 'Dieser Eintragstyp wird nicht unterstützt.' }],
    ['a 201-character title', { type: 'note', title: 't'.repeat(201) }, { title: 'Der Titel darf höchstens 200 Zeichen lang sein.' }],
    [
      'too many websites, one of them too long',
      { ...login, urls: [...Array.from({ length: 10 }, (_, i) => `s${i}.example`), `x${'y'.repeat(2048)}`] },
      { urls: 'Eine Website darf höchstens 2048 Zeichen lang sein.' },
    ],
  ])('refuses %s', (_, draft, fields) => {
    expect(fieldsOf(draft)).toEqual(fields)
  })

  it('accepts the limits themselves', () => {
    const record = buildEntryRecord(
      { ...login, title: 't'.repeat(200), username: 'u'.repeat(256), password: 'p'.repeat(1000), notes: 'n'.repeat(100_000) },
      undefined,
      t0,
    )
    expect(record.title).toHaveLength(200)
  })
})

describe('password history', () => {
  const created = buildEntryRecord(login, undefined, t0)

  it('keeps history and change time when the password is unchanged', () => {
    const edited = buildEntryRecord({ ...login, title: 'Bank 2' }, created, later(5))
    expect(edited.password_history).toEqual([])
    expect(edited.password_changed_at).toBe(created.password_changed_at)
    expect(edited.created_at).toBe(created.created_at)
    expect(edited.updated_at).toBe(later(5).toISOString())
  })

  it('pushes each change in front and keeps at most ten', () => {
    let record = created
    for (let change = 1; change <= 11; change++) {
      record = buildEntryRecord({ ...login, password: `pw${change}` }, record, later(change))
    }
    expect(record.password_history).toHaveLength(10)
    expect(record.password_history[0]).toEqual({ password: 'pw10', changed_at: later(10).toISOString() })
    expect(record.password_history[9]).toEqual({ password: 'pw1', changed_at: later(1).toISOString() })
    expect(record.password_changed_at).toBe(later(11).toISOString())
  })

  it('adds nothing when the password goes from empty to a value, and ages from created_at when unknown', () => {
    const empty = buildEntryRecord({ ...login, password: '' }, undefined, t0)
    expect(empty.password_changed_at).toBeNull()
    const filled = buildEntryRecord({ ...login, password: 'neu' }, empty, later(1))
    expect(filled.password_history).toEqual([])
    expect(filled.password_changed_at).toBe(later(1).toISOString())
    const legacy = { ...filled, password_changed_at: null }
    const changed = buildEntryRecord({ ...login, password: 'neuer' }, legacy, later(2))
    expect(changed.password_history).toEqual([{ password: 'neu', changed_at: t0.toISOString() }])
  })

  it('sets the change time to null when the password is removed', () => {
    const removed = buildEntryRecord({ ...login, password: null }, created, later(1))
    expect(removed.password_changed_at).toBeNull()
    expect(removed.password_history).toEqual([{ password: 'eins', changed_at: t0.toISOString() }])
  })
})

describe('appearance and unknown fields', () => {
  const stored = {
    ...buildEntryRecord({ ...login, color: '#0e6e6a', icon: 'wallet' }, undefined, t0),
    future_field: { kept: true },
  } as EntryRecord

  it('stores colors upper-cased', () => {
    expect(stored.color).toBe('#0E6E6A')
  })

  it.each<[string, Partial<EntryDraft>, Partial<EntryRecord>]>([
    ['leaving color and icon out keeps them', {}, { color: '#0E6E6A', icon: 'wallet' }],
    ['null removes the color', { color: null }, { icon: 'wallet' }],
    ['an empty icon removes it', { icon: '' }, { color: '#0E6E6A' }],
    ['a new value replaces them', { color: '#abcdef', icon: 'car' }, { color: '#ABCDEF', icon: 'car' }],
  ])('%s', (_, change, expected) => {
    const edited = buildEntryRecord({ ...login, ...change }, stored, later(1))
    expect({ color: edited.color, icon: edited.icon }).toEqual({ color: undefined, icon: undefined, ...expected })
    expect(edited.future_field).toEqual({ kept: true })
  })
})
