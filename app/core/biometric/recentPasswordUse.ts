import { readLastPasswordUse } from '@/core/preferences/deviceKeys'

/** How long a typed master password keeps biometric unlock on offer. */
export const PASSWORD_USE_WINDOW_MS = 1_209_600_000

/**
 * Whether a password use at `at` (ms since 1970) still counts: only after the machine's last boot
 * (seconds since 1970, as the shell reports it) and for 14 days. Without a boot time nothing
 * counts, so a restart always asks for the password once; a time in the future (a clock set back)
 * counts neither.
 */
export function isRecentPasswordUse(at: number | null, bootTimeSeconds: number | null, now: number): boolean {
  if (at === null || bootTimeSeconds === null) return false
  if (at > now || at <= bootTimeSeconds * 1000) return false
  return now - at < PASSWORD_USE_WINDOW_MS
}

/** The recorded password use of this user, or null when none is recorded for them. */
export function lastPasswordUseOf(userId: string): number | null {
  const recorded = readLastPasswordUse()
  return recorded?.userId === userId ? recorded.at : null
}
