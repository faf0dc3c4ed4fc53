import { onScopeDispose, shallowRef, watch } from 'vue'
import { passwordStrength, type StrengthResult } from '@/vault/health'
import { yieldToEventLoop } from '@/vault/store/vaultSync'

/** Score 3 and up counts as strong. */
export const STRONG_FROM_SCORE = 3

export type StrengthRater = (password: string) => Promise<StrengthResult>

export function strengthTone(score: number): 'success' | 'warning' | 'danger' {
  return score >= STRONG_FROM_SCORE ? 'success' : score === 2 ? 'warning' : 'danger'
}

/** Resolves once the frame being prepared has been drawn (at once where nothing is drawn). */
function afterNextPaint(): Promise<void> {
  if (typeof requestAnimationFrame !== 'function' || typeof document === 'undefined' || document.visibilityState !== 'visible') return yieldToEventLoop()
  return new Promise((resolve) => requestAnimationFrame(() => void yieldToEventLoop().then(resolve)))
}

/**
 * Rates after the frame that shows the password: the estimate takes several milliseconds on the
 * page's thread, and an entry opened (or a search whose first hit changed the detail) should be
 * drawn without waiting for its badge.
 */
export async function strengthAfterPaint(password: string): Promise<StrengthResult> {
  await afterNextPaint()
  return passwordStrength(password)
}

/**
 * The strength of a password that may change while it is being rated (the estimator loads lazily
 * and rates asynchronously): a rating that arrives after the password changed again is dropped,
 * so the badge never shows the score of an earlier password. Unknown (null) while rating and for
 * an empty password.
 */
export function usePasswordStrength(password: () => string | null | undefined, rate: StrengthRater = strengthAfterPaint) {
  const result = shallowRef<StrengthResult | null>(null)
  let sequence = 0

  watch(
    password,
    async (text) => {
      const mine = ++sequence
      result.value = null
      if (!text) return
      try {
        const rated = await rate(text)
        if (mine === sequence) result.value = rated
      } catch {
        // Without an estimator the strength stays unknown; nothing else depends on it.
      }
    },
    { immediate: true },
  )
  onScopeDispose(() => sequence++)

  return { result }
}
