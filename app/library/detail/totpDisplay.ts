import { groupTotpCode, type TotpCode } from '@/vault/totp'

/** Circumference of the countdown ring: a circle of radius 8 in a 20 × 20 box. */
export const RING_CIRCUMFERENCE = 50.3
/** From this many seconds left the countdown is marked as running out. */
export const LOW_SECONDS = 5

export interface TotpDisplay {
  groups: [string, string]
  seconds: number
  /** The ring's dash offset: 0 for a fresh period, growing as time runs out. */
  arcOffset: number
  low: boolean
}

export function totpDisplay(code: TotpCode, period: number): TotpDisplay {
  return {
    groups: groupTotpCode(code.code),
    seconds: code.secondsRemaining,
    arcOffset: RING_CIRCUMFERENCE * (1 - code.secondsRemaining / period),
    low: code.secondsRemaining <= LOW_SECONDS,
  }
}
