import { daysSince } from '@/vault/health'

/** Above this many days unchanged, the age of a password is shown as a warning. */
export const PASSWORD_AGE_WARNING_DAYS = 180

export interface PasswordAge {
  days: number
  warning: boolean
}

/** Whole days since the password was set, shown only from the first full day on; none without a date. */
export function passwordAge(changedAt: string | null | undefined, now: number): PasswordAge | null {
  const days = daysSince(changedAt, now)
  if (days === null || days <= 0) return null
  return { days, warning: days > PASSWORD_AGE_WARNING_DAYS }
}
