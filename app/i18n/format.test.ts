import { afterEach, describe, expect, it } from 'vitest'
import { formatCount, formatDate, formatList, formatNumber, formatRelativeTime } from './format'
import { resetLocaleState, setLocale } from './localeState'

afterEach(() => resetLocaleState())

const moment = new Date(Date.UTC(2026, 2, 5, 14, 7))

describe('formatDate', () => {
  it.each([
    ['de', 'long', '5. März 2026'],
    ['en', 'long', 'March 5, 2026'],
    ['de', 'short', '5.3.26'],
    ['de', 'time', '14:07'],
    ['de', 'monthYear', 'März 2026'],
    ['es', 'medium', '5 mar 2026'],
  ] as const)('%s %s → %s', (locale, style, expected) => {
    setLocale(locale, { persist: false })
    expect(formatDate(moment, style, 'UTC')).toBe(expected)
  })

  it('follows the time zone it is given', () => {
    expect(formatDate(moment.toISOString(), 'time', 'Europe/Berlin')).toBe('15:07')
  })

  it.each([['not a date'], [Number.NaN], [null], [undefined]])('%j → empty text', (value) => {
    expect(formatDate(value)).toBe('')
  })
})

describe('numbers and lists', () => {
  it('use the current language', () => {
    expect(formatNumber(1234.5)).toBe('1.234,5')
    expect(formatCount(2.6)).toBe('3')
    expect(formatList(['A', 'B', 'C'])).toBe('A, B und C')
    setLocale('en', { persist: false })
    expect(formatList(['A', 'B', 'C'], 'disjunction')).toBe('A, B, or C')
    expect([formatNumber(1234.5), formatCount(1234)]).toEqual(['1,234.5', '1,234'])
  })
})

describe('formatRelativeTime', () => {
  const now = Date.UTC(2026, 0, 10, 12, 0, 0)
  it.each([
    [-44, 'now'],
    [30, 'now'],
    [-45, '1 minute ago'],
    [-3599, '60 minutes ago'],
    [-3600, '1 hour ago'],
    [7200, 'in 2 hours'],
    [-86_400 * 3, '3 days ago'],
  ])('%i s → %s', (offset, expected) => {
    setLocale('en', { persist: false })
    expect(formatRelativeTime(now + offset * 1000, now)).toBe(expected)
  })
})
