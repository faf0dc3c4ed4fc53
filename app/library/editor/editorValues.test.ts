import { describe, expect, it } from 'vitest'
import { buildEntryRecord } from '@/vault/records/buildEntryRecord'
import type { TotpSecret } from '@/vault/records/entryRecord'
import { changeSnapshot, editorInput, startingValues, totpForSave } from './editorValues'

const stored: TotpSecret = { secret: 'JBSWY3DPEHPK3PXPJBSWY3DP', algorithm: 'SHA256', digits: 8, period: 60 }

describe('editor values', () => {
  it('starts an edit from the record with at least one website field and the stored secret', () => {
    const record = buildEntryRecord({ type: 'password', title: 'Bank', totp: stored, tags: ['geld'], color: '#1D4ED8' })
    expect(startingValues('c1', record)).toMatchObject({ title: 'Bank', urls: [''], totpText: stored.secret, tags: ['geld'], color: '#1D4ED8', icon: null, collectionId: 'c1' })
  })

  it.each([
    ['an empty website field added', (v: ReturnType<typeof startingValues>) => v.urls.push('  '), false],
    ['a website typed', (v: ReturnType<typeof startingValues>) => (v.urls[0] = 'bank.de'), true],
    ['the collection', (v: ReturnType<typeof startingValues>) => (v.collectionId = 'c2'), true],
    ['a tag', (v: ReturnType<typeof startingValues>) => v.tags.push('neu'), true],
    ['the icon', (v: ReturnType<typeof startingValues>) => (v.icon = 'car'), true],
    ['the one-time-code text', (v: ReturnType<typeof startingValues>) => (v.totpText = 'x'), true],
  ])('counts %s as a change: %s', (_name, edit, changed) => {
    const values = startingValues('c1')
    const before = changeSnapshot(values)
    edit(values)
    expect(changeSnapshot(values) !== before).toBe(changed)
  })

  it.each([
    ['the stored secret', stored.secret, stored],
    ['the stored secret in lower case with blanks around', `  ${stored.secret.toLowerCase()} `, stored],
    ['an empty field', '   ', null],
    ['another secret', 'KRSXG5CTMVRXEZLU', 'KRSXG5CTMVRXEZLU'],
    ['a link', 'otpauth://totp/x?secret=KRSXG5CTMVRXEZLU', 'otpauth://totp/x?secret=KRSXG5CTMVRXEZLU'],
  ])('hands the store for %s what keeps or replaces the secret', (_name, text, expected) => {
    expect(totpForSave(text, stored)).toEqual(expected)
  })

  it('keeps algorithm, digits and period when the stored secret is pasted again in lower case', () => {
    const values = { ...startingValues('c1'), title: 'Bank', totpText: stored.secret.toLowerCase() }
    expect(buildEntryRecord(editorInput('password', values, stored)).totp).toEqual(stored)
  })

  it('gives a note no login fields, whatever the hidden fields hold', () => {
    const values = { ...startingValues('c1'), title: 'Zettel', username: 'ana', password: 'pw', urls: ['x.de'], totpText: 'abc' }
    expect(editorInput('note', values)).toMatchObject({ type: 'note', username: null, password: null, urls: [], totp: null })
  })
})
