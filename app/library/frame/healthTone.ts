export type HealthTone = 'good' | 'mid' | 'low'

/** 80 and more is good, 50 to 79 middling, below 50 low. */
export function healthTone(score: number): HealthTone {
  if (score >= 80) return 'good'
  return score >= 50 ? 'mid' : 'low'
}
