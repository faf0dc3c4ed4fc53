import { describe, expect, it } from 'vitest'
import { passwordAge } from './passwordAge'

const now = Date.parse('2026-07-01T12:00:00.000Z')
const daysBefore = (days: number, extraMs = 0) => new Date(now - days * 86_400_000 - extraMs).toISOString()

describe('password age', () => {
  it.each([
    ['set a moment ago', daysBefore(0, 1000), null],
    ['set 23 h 59 min ago', daysBefore(0, 86_340_000), null],
    ['exactly one day', daysBefore(1), { days: 1, warning: false }],
    ['one day and 23 hours', daysBefore(1, 82_800_000), { days: 1, warning: false }],
    ['180 days', daysBefore(180), { days: 180, warning: false }],
    ['181 days', daysBefore(181), { days: 181, warning: true }],
    ['in the future (clock skew)', daysBefore(-3), null],
    ['missing', null, null],
    ['unreadable', 'gestern', null],
  ])('%s', (_, changedAt, expected) => {
    expect(passwordAge(changedAt, now)).toEqual(expected)
  })
})
