/// <reference lib="webworker" />
import { passwordStrength } from './passwordStrength'

/** A batch of passwords in, their scores out, in the same order; the page's own estimate. */
export interface StrengthRequest {
  id: number
  passwords: string[]
}

export interface StrengthAnswer {
  id: number
  scores?: number[]
  error?: string
}

const scope = self as unknown as DedicatedWorkerGlobalScope

scope.onmessage = async ({ data }: MessageEvent<StrengthRequest>) => {
  try {
    const scores: number[] = []
    for (const password of data.passwords) scores.push((await passwordStrength(password)).score)
    scope.postMessage({ id: data.id, scores } satisfies StrengthAnswer)
  } catch (error) {
    // Only the error's name: a message could quote the password.
    scope.postMessage({ id: data.id, error: error instanceof Error ? error.name : 'Error' } satisfies StrengthAnswer)
  }
}
