import { passwordStrength } from './passwordStrength'
import { codePointLength } from './textMeasures'

export const MASTER_PASSWORD_MIN = 12
export const MASTER_PASSWORD_MAX = 256
export const MASTER_PASSWORD_MIN_SCORE = 2

/** The first rule a password breaks, in the order the form shows them. */
export type MasterPasswordProblem = 'required' | 'tooShort' | 'tooLong' | 'tooWeak'

export interface MasterPasswordCheck {
  valid: boolean
  problem: MasterPasswordProblem | null
  /** The repetition is not empty and differs. */
  mismatch: boolean
  /** Strength score; null when the length rule already fails, since estimating long texts is slow. */
  score: number | null
}

/** The rule for every new master password: 12 to 256 code points, strength 2 or more, repeated exactly. */
export async function checkMasterPassword(
  password: string,
  repetition: string,
  userInputs: readonly string[] = [],
): Promise<MasterPasswordCheck> {
  const length = codePointLength(password)
  let problem: MasterPasswordProblem | null = null
  let score: number | null = null
  if (length === 0) problem = 'required'
  else if (length < MASTER_PASSWORD_MIN) problem = 'tooShort'
  else if (length > MASTER_PASSWORD_MAX) problem = 'tooLong'
  else {
    score = (await passwordStrength(password, userInputs)).score
    if (score < MASTER_PASSWORD_MIN_SCORE) problem = 'tooWeak'
  }
  const matches = password === repetition
  return { valid: problem === null && matches, problem, mismatch: repetition.length > 0 && !matches, score }
}
