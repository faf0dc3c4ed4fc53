import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { effectScope } from 'vue'
import { useUndoCountdown } from './useUndoCountdown'

beforeEach(() => vi.useFakeTimers())
afterEach(() => vi.useRealTimers())

describe('the undo countdown', () => {
  it('ticks down once a second and expires once at 0; a new start replaces the running one', () => {
    const scope = effectScope()
    const countdown = scope.run(() => useUndoCountdown())!
    const first = vi.fn()
    const second = vi.fn()
    countdown.start(8, first)
    expect(countdown.seconds.value).toBe(8)
    vi.advanceTimersByTime(3000)
    expect(countdown.seconds.value).toBe(5)
    countdown.start(3, second)
    vi.advanceTimersByTime(2999)
    expect(countdown.seconds.value).toBe(1)
    expect(second).not.toHaveBeenCalled()
    vi.advanceTimersByTime(1)
    vi.advanceTimersByTime(10_000)
    expect(second).toHaveBeenCalledTimes(1)
    expect(first).not.toHaveBeenCalled()
    scope.stop()
  })

  it('stops with the screen that owns it', () => {
    const scope = effectScope()
    const expired = vi.fn()
    scope.run(() => useUndoCountdown())!.start(3, expired)
    scope.stop()
    vi.advanceTimersByTime(10_000)
    expect(expired).not.toHaveBeenCalled()
  })
})
