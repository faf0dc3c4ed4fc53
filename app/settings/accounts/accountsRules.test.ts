import { describe, expect, it } from 'vitest'
import { describeActivity } from './lastActivity'
import { invitationRows } from './invitationRows'

const local = (day: number, hours: number, minutes: number) => new Date(2026, 11, day, hours, minutes)

describe('the last activity', () => {
  it.each([
    ['no timestamp', null, local(16, 12, 0), { kind: 'none' }],
    ['an unreadable one', 'gestern', local(16, 12, 0), { kind: 'none' }],
    ['four minutes ago across midnight', local(15, 23, 58), local(16, 0, 2), { kind: 'justNow' }],
    ['earlier today', local(16, 8, 30), local(16, 12, 0), { kind: 'today', at: local(16, 8, 30) }],
    ['23:50 seen at 00:10', local(15, 23, 50), local(16, 0, 10), { kind: 'yesterday' }],
    ['thirty days before', local(16, 12, 0), local(46, 12, 0), { kind: 'daysAgo', n: 30 }],
    ['thirty-one days before', local(16, 12, 0), local(47, 12, 0), { kind: 'date', at: local(16, 12, 0) }],
  ])('%s', (_case, at, now, expected) => {
    expect(describeActivity(at instanceof Date ? at.toISOString() : at, now)).toEqual(expected)
  })
})

describe('the invitation rows', () => {
  it('groups pending invitations by address with their count and the earliest date', () => {
    const invitation = (id: string, email: string, created_at: string, status = 'pending') => ({ id, email, created_at, status })
    expect(
      invitationRows([
        invitation('1', 'bo@example.org', '2026-12-10T10:00:00.000Z'),
        invitation('2', 'cy@example.org', '2026-12-11T10:00:00.000Z'),
        invitation('3', 'bo@example.org', '2026-12-09T10:00:00.000Z'),
        invitation('4', 'cy@example.org', '2026-12-01T10:00:00.000Z', 'revoked'),
      ]),
    ).toEqual([
      { email: 'bo@example.org', ids: ['1', '3'], count: 2, earliest: '2026-12-09T10:00:00.000Z' },
      { email: 'cy@example.org', ids: ['2'], count: 1, earliest: '2026-12-11T10:00:00.000Z' },
    ])
  })
})
