import { formatDate } from '@/i18n/format'

/**
 * The build date is a calendar day (`2026-10-13`), which `Date` reads as midnight UTC; formatted
 * in UTC it is the same day wherever the device is. Empty when it cannot be formatted.
 */
export function buildDateText(day: string): string {
  return /^\d{4}-\d{2}-\d{2}$/.test(day) ? formatDate(day, 'medium', 'UTC') : ''
}
