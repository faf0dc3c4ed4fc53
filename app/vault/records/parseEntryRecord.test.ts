import { describe, expect, it } from 'vitest'
import { errorCodeOf } from '../testing/errorCode'
import { parseEntryRecord, serializeEntryRecord } from './parseEntryRecord'

const minimal = { v: 1, type: 'password', title: 'Bank', created_at: '2026-01-01T00:00:00.000Z', updated_at: '2026-01-02T00:00:00.000Z' }

describe('reading a record', () => {
  it('fills what is missing and coerces what has the wrong type', () => {
    expect(
      parseEntryRecord({
        ...minimal,
        username: 5,
        password: ['x'],
        urls: ['https://a.example', 7, null],
        tags: 'work',
        notes: null,
        totp: 'JBSWY3DPEHPK3PXP',
        password_history: [{ password: 'alt', changed_at: '2025-01-01T00:00:00.000Z' }, { password: 'x' }, 'y'],
        password_changed_at: 0,
      }),
    ).toEqual({
      ...minimal,
      username: null,
      password: null,
      urls: ['https://a.example'],
      totp: null,
      notes: '',
      tags: [],
      password_history: [{ password: 'alt', changed_at: '2025-01-01T00:00:00.000Z' }],
      password_changed_at: null,
    })
  })

  it('checks a stored secret and fills its missing parameters', () => {
    expect(parseEntryRecord({ ...minimal, totp: { secret: 'jbswy3dpehpk3pxp' } }).totp).toEqual({
      secret: 'JBSWY3DPEHPK3PXP',
      algorithm: 'SHA1',
      digits: 6,
      period: 30,
    })
  })

  it.each([
    ['text that is not JSON', '{"v":1', 'invalid_payload'],
    ['a list', '[1]', 'invalid_payload'],
    ['null', 'null', 'invalid_payload'],
    ['v missing', { ...minimal, v: undefined }, 'invalid_payload'],
    ['v as text', { ...minimal, v: '1' }, 'invalid_payload'],
    ['v 2', { ...minimal, v: 2 }, 'unsupported_version'],
    ['v 2 with nothing else valid', { v: 2 }, 'unsupported_version'],
    ['no title', { ...minimal, title: undefined }, 'invalid_payload'],
    ['a numeric type', { ...minimal, type: 1 }, 'invalid_payload'],
    ['no created_at', { ...minimal, created_at: null }, 'invalid_payload'],
    ['a broken stored secret', { ...minimal, totp: { secret: 'SHORT' } }, 'invalid_payload'],
    ['a stored secret with 7 digits', { ...minimal, totp: { secret: 'JBSWY3DPEHPK3PXP', digits: 7 } }, 'invalid_payload'],
  ])('refuses %s with %s', (_, input, code) => {
    expect(errorCodeOf(() => parseEntryRecord(input))).toBe(code)
  })

  it('keeps unknown fields and reads a foreign type', () => {
    const record = parseEntryRecord(JSON.stringify({ future: [1], ...minimal, type: 'card', color: 'weird' }))
    expect(record.type).toBe('card')
    expect(record.future).toEqual([1])
    expect(record.color).toBe('weird')
  })
})

describe('serialising a record', () => {
  it('writes the canonical fields in order, then the others as found, without whitespace', () => {
    const record = parseEntryRecord({ zeta: 1, ...minimal, icon: 'car', alpha: 2 })
    const text = serializeEntryRecord(record)
    expect(Object.keys(JSON.parse(text))).toEqual([
      'v', 'type', 'title', 'username', 'password', 'urls', 'totp', 'notes', 'tags',
      'password_history', 'password_changed_at', 'created_at', 'updated_at', 'zeta', 'icon', 'alpha',
    ])
    expect(text).not.toMatch(/\s/)
    expect(parseEntryRecord(text)).toEqual(record)
  })
})
