import { loadStrengthEstimator } from './strengthEstimator'

export type StrengthScore = 0 | 1 | 2 | 3 | 4

export interface StrengthResult {
  score: StrengthScore
  /** Catalogue key of the label, `entry.strength.<score>`. */
  label: string
  /** Number of lit bars; equal to the score. */
  segments: number
}

/** Longer passwords add nothing to the estimate but cost time that grows with their length. */
export const STRENGTH_INPUT_LIMIT = 256

function resultOf(score: StrengthScore): StrengthResult {
  return { score, label: `entry.strength.${score}`, segments: score }
}

/**
 * Strength of a password from 0 to 4. The user's own texts (name, e-mail) count as known words, so
 * a password built from them scores lower. Nothing leaves the page.
 */
export async function passwordStrength(password: string, userInputs: readonly string[] = []): Promise<StrengthResult> {
  if (!password) return resultOf(0)
  const estimate = await loadStrengthEstimator()
  const { score } = estimate(password.slice(0, STRENGTH_INPUT_LIMIT), [...userInputs])
  return resultOf(Math.min(4, Math.max(0, Math.trunc(score))) as StrengthScore)
}
