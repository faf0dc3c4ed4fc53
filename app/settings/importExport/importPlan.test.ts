import { describe, expect, it } from 'vitest'
import type { EntryDraft } from '@/vault/records/entryRecord'
import { duplicateKey, planImport, planRow, type PlanOptions } from './importPlan'

const clock = new Date('2026-05-06T07:08:09.000Z')
const none: PlanOptions['existingKeys'] = () => new Set()
const candidate = (draft: Partial<EntryDraft>, group: string | null = null) => ({ row: 7, group, draft: { type: 'password', title: 'Bank', ...draft } })
const long = (n: number) => 'x'.repeat(n)

describe('import plan', () => {
  it.each<[string, Partial<EntryDraft>, string[]]>([
    ['a blank title', { title: '   ' }, ['titleMissing']],
    ['a long title', { title: long(201) }, ['titleTooLong']],
    ['a long username and password together', { username: long(257), password: long(1001) }, ['username', 'password']],
    ['a long note', { notes: long(100_001) }, ['notes']],
    ['eleven websites', { urls: Array.from({ length: 11 }, (_, i) => `s${i}.example`) }, ['urlsTooMany']],
    ['a long website', { urls: [`https://${long(2050)}`] }, ['urlTooLong']],
    ['a broken one-time code', { totp: 'otpauth://hotp/x?secret=JBSWY3DPEHPK3PXP' }, ['totp']],
    ['a secret too short', { totp: 'ABC' }, ['totp']],
    ['21 tags', { tags: Array.from({ length: 21 }, (_, i) => `t${i}`) }, ['tags']],
    ['a bad colour', { color: 'red' }, ['color']],
  ])('skips an entry with %s, listing every reason and cutting nothing', (_, draft, reasons) => {
    const row = planRow(candidate(draft), { groups: 'tags', existingKeys: none, clock })
    expect(row).toMatchObject({ row: 7, status: 'skip', reasons, record: null })
  })

  it('builds the record through the record rules, with the file\'s history and times', () => {
    const row = planRow(
      {
        ...candidate({ title: ' Bank ', username: 'ada', urls: ['bank.example'], totp: 'otpauth://totp/x?secret=jbswy3dpehpk3pxp', tags: ['#Money'] }),
        history: [{ password: 'old', changed_at: '2020-01-01T00:00:00.000Z' }],
        createdAt: '2019-01-01T00:00:00.000Z',
      },
      { groups: 'tags', existingKeys: none, clock },
    )
    expect(row.status).toBe('create')
    expect(row.record).toMatchObject({
      title: 'Bank',
      urls: ['https://bank.example'],
      totp: { secret: 'JBSWY3DPEHPK3PXP', algorithm: 'SHA1', digits: 6, period: 30 },
      tags: ['money'],
      password_history: [{ password: 'old', changed_at: '2020-01-01T00:00:00.000Z' }],
      created_at: '2019-01-01T00:00:00.000Z',
      updated_at: clock.toISOString(),
    })
  })

  it.each<[PlanOptions['groups'], string | null, string[]]>([
    ['tags', null, ['shops']],
    ['collections', 'Internet / Shops', []],
  ])('groups become %s', (groups, group, tags) => {
    const row = planRow(candidate({}, 'Internet / Shops'), { groups, existingKeys: none, clock })
    expect(row.group).toBe(group)
    expect(row.record?.tags).toEqual(tags)
  })

  it('marks duplicates of the destination\'s entries (title, username, first website; case aside)', async () => {
    const existing = new Set([duplicateKey({ title: 'bank', username: 'ADA', urls: ['https://bank.example', 'https://other.example'] })])
    const rows = await planImport(
      [
        candidate({ username: 'ada', urls: ['bank.example'] }),
        candidate({ username: 'ada', urls: ['other.example'] }),
        candidate({ username: 'ada', urls: ['bank.example'] }, 'Team'),
      ],
      { groups: 'collections', existingKeys: (group) => (group === null ? existing : new Set()), clock },
      2,
    )
    expect(rows.map((row) => row.status)).toEqual(['duplicate', 'create', 'create'])
  })
})
