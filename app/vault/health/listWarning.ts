import { isCandidate, type HealthEntry } from './healthEntry'
import { codePointLength } from './textMeasures'

export const SHORT_PASSWORD_BELOW = 8

/** Whether a library row shows the warning mark; only readable password entries are ever flagged. */
export function needsPasswordWarning(
  entry: HealthEntry,
  reusedIds: ReadonlySet<string>,
  weakIds: ReadonlySet<string> | readonly string[],
): boolean {
  if (!isCandidate(entry)) return false
  if (codePointLength(entry.payload.password!) < SHORT_PASSWORD_BELOW) return true
  if (reusedIds.has(entry.id)) return true
  return Array.isArray(weakIds) ? weakIds.includes(entry.id) : (weakIds as ReadonlySet<string>).has(entry.id)
}
