import { currentLocale } from './localeState'

export type DateStyle = 'long' | 'medium' | 'short' | 'dateTime' | 'time' | 'monthYear'

const DATE_STYLES: Record<DateStyle, Intl.DateTimeFormatOptions> = {
  long: { day: 'numeric', month: 'long', year: 'numeric' },
  medium: { day: 'numeric', month: 'short', year: 'numeric' },
  short: { day: 'numeric', month: 'numeric', year: '2-digit' },
  dateTime: { day: 'numeric', month: 'short', year: 'numeric', hour: '2-digit', minute: '2-digit' },
  time: { hour: '2-digit', minute: '2-digit' },
  monthYear: { month: 'long', year: 'numeric' },
}

// Building an Intl formatter is costly and lists re-render often: one per language, style and zone
// (numbers: per language and options).
const dateFormatters = new Map<string, Intl.DateTimeFormat>()

function dateFormatter(style: DateStyle, timeZone: string | undefined): Intl.DateTimeFormat {
  const locale = currentLocale()
  const cacheKey = `${locale}|${style}|${timeZone ?? ''}`
  let formatter = dateFormatters.get(cacheKey)
  if (!formatter) {
    formatter = new Intl.DateTimeFormat(locale, { ...DATE_STYLES[style], timeZone })
    dateFormatters.set(cacheKey, formatter)
  }
  return formatter
}

function toDate(value: Date | string | number): Date {
  return value instanceof Date ? value : new Date(value)
}

/** A date in the current language; an empty text for anything that is not a valid date. */
export function formatDate(value: Date | string | number | null | undefined, style: DateStyle = 'medium', timeZone?: string): string {
  if (value === null || value === undefined) return ''
  const date = toDate(value)
  if (Number.isNaN(date.getTime())) return ''
  return dateFormatter(style, timeZone).format(date)
}

const numberFormatters = new Map<string, Intl.NumberFormat>()

export function formatNumber(value: number, options?: Intl.NumberFormatOptions): string {
  const locale = currentLocale()
  const cacheKey = `${locale}|${options ? JSON.stringify(options) : ''}`
  let formatter = numberFormatters.get(cacheKey)
  if (!formatter) {
    formatter = new Intl.NumberFormat(locale, options)
    numberFormatters.set(cacheKey, formatter)
  }
  return formatter.format(value)
}

/** Counts of things never show fraction digits. */
export function formatCount(value: number): string {
  return formatNumber(value, { maximumFractionDigits: 0 })
}

const listFormatters = new Map<string, Intl.ListFormat>()

/** "a, b und c" (conjunction) or "a, b oder c" (disjunction). */
export function formatList(items: readonly string[], type: 'conjunction' | 'disjunction' = 'conjunction'): string {
  const locale = currentLocale()
  const cacheKey = `${locale}|${type}`
  let formatter = listFormatters.get(cacheKey)
  if (!formatter) {
    formatter = new Intl.ListFormat(locale, { style: 'long', type })
    listFormatters.set(cacheKey, formatter)
  }
  return formatter.format(items)
}

/**
 * How long ago (or ahead) a moment is: under 45 seconds "now", then minutes, hours and days,
 * each rounded to whole units.
 */
export function formatRelativeTime(value: Date | string | number, now: Date | number = Date.now()): string {
  const date = toDate(value)
  if (Number.isNaN(date.getTime())) return ''
  const seconds = Math.round((date.getTime() - toDate(now).getTime()) / 1000)
  const locale = currentLocale()
  if (Math.abs(seconds) < 45) return new Intl.RelativeTimeFormat(locale, { numeric: 'auto' }).format(0, 'second')
  const relative = new Intl.RelativeTimeFormat(locale)
  if (Math.abs(seconds) < 3600) return relative.format(Math.round(seconds / 60), 'minute')
  if (Math.abs(seconds) < 86_400) return relative.format(Math.round(seconds / 3600), 'hour')
  return relative.format(Math.round(seconds / 86_400), 'day')
}
