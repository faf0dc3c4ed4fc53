import { pageStrengthWorker, retirePageStrengthWorker } from './pageStrengthWorker'
import { estimateScore, type StrengthScore } from './strengthScore'

export { STRENGTH_INPUT_LIMIT, type StrengthScore } from './strengthScore'

export interface StrengthResult {
  score: StrengthScore
  /** Catalogue key of the label, `entry.strength.<score>`. */
  label: string
  /** Number of lit bars; equal to the score. */
  segments: number
}

function resultOf(score: StrengthScore): StrengthResult {
  return { score, label: `entry.strength.${score}`, segments: score }
}

/**
 * Building the estimator's dictionaries takes the better part of a second, and a long password's
 * estimate can take tens of milliseconds: in the page both run in a worker, so no badge or meter
 * ever holds the interface. Should the worker fail, the page estimates on its own thread.
 */
async function score(password: string, userInputs: readonly string[]): Promise<StrengthScore> {
  const worker = pageStrengthWorker()
  if (worker) {
    try {
      return (await worker.estimate(password, userInputs)) as StrengthScore
    } catch {
      retirePageStrengthWorker(worker)
    }
  }
  return estimateScore(password, userInputs)
}

/**
 * Strength of a password from 0 to 4. The user's own texts (name, e-mail) count as known words, so
 * a password built from them scores lower. Nothing leaves the page.
 */
export async function passwordStrength(password: string, userInputs: readonly string[] = []): Promise<StrengthResult> {
  if (!password) return resultOf(0)
  return resultOf(await score(password, userInputs))
}

/** Starts loading the dictionaries, so that the first rating is ready when typing starts. */
export function preloadPasswordStrength(): void {
  pageStrengthWorker()?.warm()
}
