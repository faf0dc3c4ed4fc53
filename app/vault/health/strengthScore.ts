import { loadStrengthEstimator } from './strengthEstimator'

export type StrengthScore = 0 | 1 | 2 | 3 | 4

/** Longer passwords add nothing to the estimate but cost time that grows with their length. */
export const STRENGTH_INPUT_LIMIT = 256

/**
 * The estimate in the thread that calls it, dictionaries loaded there on first use. The page asks
 * a worker instead (`passwordStrength`); this is what that worker, and any place without workers,
 * runs.
 */
export async function estimateScore(password: string, userInputs: readonly string[] = []): Promise<StrengthScore> {
  if (!password) return 0
  const estimate = await loadStrengthEstimator()
  const { score } = estimate(password.slice(0, STRENGTH_INPUT_LIMIT), [...userInputs])
  return Math.min(4, Math.max(0, Math.trunc(score))) as StrengthScore
}
