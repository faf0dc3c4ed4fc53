/** How the accounts table names a last activity, computed against the local time `now`. */
export type ActivityText =
  | { kind: 'none' }
  | { kind: 'justNow' }
  | { kind: 'today'; at: Date }
  | { kind: 'yesterday' }
  | { kind: 'daysAgo'; n: number }
  | { kind: 'date'; at: Date }

const FIVE_MINUTES_MS = 5 * 60_000

function localMidnight(at: Date): number {
  return new Date(at.getFullYear(), at.getMonth(), at.getDate()).getTime()
}

/** Calendar days between the local midnights, rounded, so a change of summer time counts as a day. */
function calendarDaysBetween(earlier: Date, later: Date): number {
  return Math.round((localMidnight(later) - localMidnight(earlier)) / 86_400_000)
}

export function describeActivity(timestamp: string | null | undefined, now: Date): ActivityText {
  const at = timestamp ? new Date(timestamp) : null
  if (!at || Number.isNaN(at.getTime())) return { kind: 'none' }
  if (now.getTime() - at.getTime() < FIVE_MINUTES_MS) return { kind: 'justNow' }
  const days = calendarDaysBetween(at, now)
  if (days <= 0) return { kind: 'today', at }
  if (days === 1) return { kind: 'yesterday' }
  if (days <= 30) return { kind: 'daysAgo', n: days }
  return { kind: 'date', at }
}
