/// <reference lib="webworker" />
import { loadStrengthEstimator } from './strengthEstimator'
import { estimateScore } from './strengthScore'

/**
 * A batch of passwords in, their scores out, in the same order; the page's own estimate. The user's
 * own texts count as known words for every password of the batch. An empty batch only loads the
 * dictionaries.
 */
export interface StrengthRequest {
  id: number
  passwords: string[]
  userInputs?: string[]
}

export interface StrengthAnswer {
  id: number
  scores?: number[]
  error?: string
}

const scope = self as unknown as DedicatedWorkerGlobalScope

scope.onmessage = async ({ data }: MessageEvent<StrengthRequest>) => {
  try {
    await loadStrengthEstimator()
    const scores: number[] = []
    for (const password of data.passwords) scores.push(await estimateScore(password, data.userInputs))
    scope.postMessage({ id: data.id, scores } satisfies StrengthAnswer)
  } catch (error) {
    // Only the error's name: a message could quote the password.
    scope.postMessage({ id: data.id, error: error instanceof Error ? error.name : 'Error' } satisfies StrengthAnswer)
  }
}
