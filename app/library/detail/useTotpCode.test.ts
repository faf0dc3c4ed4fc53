import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { effectScope, nextTick, ref } from 'vue'
import type { TotpSecret } from '@/vault/records/entryRecord'
import { computeTotp } from '@/vault/totp'
import { useTotpCode } from './useTotpCode'

const first: TotpSecret = { secret: 'JBSWY3DPEHPK3PXP', algorithm: 'SHA1', digits: 6, period: 30 }
const second: TotpSecret = { secret: 'GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ', algorithm: 'SHA1', digits: 8, period: 30 }
const start = 1_700_000_000_000 - (1_700_000_000_000 % 30_000) + 29_500

/** Waits, without moving the faked clock, until the page's HMAC (which runs off the thread) answered. */
async function until(condition: () => boolean): Promise<void> {
  for (let round = 0; round < 2000 && !condition(); round++) await new Promise((resolve) => setImmediate(resolve))
  expect(condition()).toBe(true)
}

function run(totp: ReturnType<typeof ref<TotpSecret | null>>) {
  const scope = effectScope()
  const state = scope.run(() => useTotpCode(() => ({ entryId: 'e1', totp: totp.value ?? null })))!
  return { ...state, stop: () => scope.stop() }
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval', 'setTimeout', 'clearTimeout', 'Date'] })
  vi.setSystemTime(start)
})
afterEach(() => vi.useRealTimers())

describe('one-time code of the shown entry', () => {
  it('counts down and shows the next code with a full period right after the period ends', async () => {
    const totp = ref<TotpSecret | null>(first)
    const state = run(totp)
    await until(() => state.code.value !== null)
    const before = state.code.value
    expect(before).toEqual(await computeTotp(first, start))
    expect(state.display.value?.seconds).toBe(1)

    await vi.advanceTimersByTimeAsync(1000)
    await until(() => state.code.value !== before)
    expect(state.code.value).toEqual(await computeTotp(first, start + 1000))
    expect(state.code.value?.code).not.toBe(before?.code)
    expect(state.display.value).toMatchObject({ seconds: 30, arcOffset: 0, low: false })
    state.stop()
  })

  it('clears the code and computes the new one at once when the secret changes', async () => {
    const totp = ref<TotpSecret | null>(first)
    const state = run(totp)
    await until(() => state.code.value !== null)
    totp.value = second
    await nextTick()
    expect(state.code.value).toBeNull()
    await until(() => state.code.value !== null)
    expect(state.code.value).toEqual(await computeTotp(second, start))
    expect(state.display.value?.groups.join('')).toHaveLength(8)
    state.stop()
  })

  it('leaves no code for a secret that cannot be decoded, and none without a secret', async () => {
    const totp = ref<TotpSecret | null>({ ...first, secret: 'NOT-BASE32-!' })
    const state = run(totp)
    await vi.advanceTimersByTimeAsync(3000)
    expect(state.code.value).toBeNull()
    totp.value = second
    await until(() => state.code.value !== null)
    totp.value = null
    await nextTick()
    expect(state.display.value).toBeNull()
    state.stop()
  })

  it('stops refreshing when the detail goes away', async () => {
    const totp = ref<TotpSecret | null>(first)
    const state = run(totp)
    await until(() => state.code.value !== null)
    state.stop()
    const shown = state.code.value
    await vi.advanceTimersByTimeAsync(5000)
    expect(state.code.value).toBe(shown)
    expect(vi.getTimerCount()).toBe(0)
  })
})
