import { ref, watch, type Ref } from 'vue'
import { checkMasterPassword, type MasterPasswordCheck } from '@/vault/health/masterPasswordPolicy'
import { passwordStrength, preloadPasswordStrength } from '@/vault/health/passwordStrength'

export interface MasterPasswordEvaluation {
  check: MasterPasswordCheck
  /** Score for the meter; also known when the length rule fails, null for an empty password. */
  score: number | null
}

async function evaluate(password: string, repeat: string, userInputs: readonly string[]): Promise<MasterPasswordEvaluation> {
  const check = await checkMasterPassword(password, repeat, userInputs)
  if (!password) return { check, score: null }
  // The rule skips the estimate when the length already fails; the meter still wants it.
  const score = check.score ?? (await passwordStrength(password, userInputs)).score
  return { check, score }
}

/**
 * Re-checks the master-password rule on every change. Estimates run asynchronously, so each
 * result is kept only if nothing changed while it ran: a slow answer for an older text must not
 * overwrite the answer for the newer one.
 */
export function useMasterPasswordCheck(password: Ref<string>, repeat: Ref<string>, userInputs: Ref<readonly string[]>) {
  const result = ref<MasterPasswordEvaluation | null>(null)
  let generation = 0
  // The dictionaries take a moment to load: start now, so the first rating is ready when typing starts.
  preloadPasswordStrength()

  async function run(): Promise<MasterPasswordEvaluation> {
    const mine = ++generation
    const next = await evaluate(password.value, repeat.value, userInputs.value)
    if (mine === generation) result.value = next
    return next
  }

  watch([password, repeat, () => [...userInputs.value]], () => void run().catch(() => undefined), { immediate: true })

  return { result, run }
}
