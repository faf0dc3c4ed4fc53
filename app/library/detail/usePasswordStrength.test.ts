import { afterEach, describe, expect, it, vi } from 'vitest'
import { effectScope, nextTick, ref } from 'vue'
import type { StrengthResult, StrengthScore } from '@/vault/health'
import { strengthAfterPaint, usePasswordStrength } from './usePasswordStrength'

/** A rater whose answers the test releases by hand, in any order. */
function manualRater() {
  const pending = new Map<string, (result: StrengthResult) => void>()
  const rate = (password: string) => new Promise<StrengthResult>((resolve) => pending.set(password, resolve))
  const answer = async (password: string, score: StrengthScore) => {
    pending.get(password)!({ score, label: `entry.strength.${score}`, segments: score })
    await nextTick()
  }
  return { rate, answer, asked: () => [...pending.keys()] }
}

describe('password strength of the shown entry', () => {
  afterEach(() => vi.unstubAllGlobals())

  it('drops a rating that arrives after the password changed again', async () => {
    const rater = manualRater()
    const password = ref('sommer')
    const { result } = effectScope().run(() => usePasswordStrength(() => password.value, rater.rate))!
    password.value = 'k7#Lq!vR2$xw9Zp'
    await nextTick()
    expect(rater.asked()).toEqual(['sommer', 'k7#Lq!vR2$xw9Zp'])

    await rater.answer('k7#Lq!vR2$xw9Zp', 4)
    await rater.answer('sommer', 0)
    expect(result.value?.score).toBe(4)
  })

  it('shows nothing while the new password is rated and for an empty one', async () => {
    const rater = manualRater()
    const password = ref<string | null>('sommer')
    const { result } = effectScope().run(() => usePasswordStrength(() => password.value, rater.rate))!
    await rater.answer('sommer', 1)
    expect(result.value?.score).toBe(1)
    password.value = 'anders'
    await nextTick()
    expect(result.value).toBeNull()
    password.value = null
    await nextTick()
    await rater.answer('anders', 3)
    expect([result.value, rater.asked()]).toEqual([null, ['sommer', 'anders']])
  })

  it('rates with the real estimator only once the frame showing the entry is drawn', async () => {
    const frames: (() => void)[] = []
    vi.stubGlobal('requestAnimationFrame', (callback: () => void) => frames.push(callback))
    vi.stubGlobal('document', { visibilityState: 'visible' })
    let rated: StrengthResult | null = null
    const rating = strengthAfterPaint('k7#Lq!vR2$xw9Zp').then((result) => (rated = result))
    await new Promise((resolve) => setTimeout(resolve, 20))
    expect([rated, frames.length]).toEqual([null, 1])
    frames.shift()!()
    await rating
    expect(rated!.score).toBe(4)
  })
})
