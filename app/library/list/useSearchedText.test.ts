import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { effectScope, nextTick, ref } from 'vue'
import { useSearchedText } from './useSearchedText'

beforeEach(() => vi.useFakeTimers())
afterEach(() => vi.useRealTimers())

describe('the searched text', () => {
  it('takes the first key at once, later keys 150 ms after the last one, and a cleared box at once', async () => {
    const typed = ref('')
    const scope = effectScope()
    const searched = scope.run(() => useSearchedText(() => typed.value))!
    const type = async (text: string, waitMs = 0) => {
      typed.value = text
      await nextTick()
      vi.advanceTimersByTime(waitMs)
      return searched.value
    }
    expect(await type('b')).toBe('b')
    expect(await type('ba', 100)).toBe('b')
    expect(await type('ban', 149)).toBe('b')
    expect(await type('ban', 1)).toBe('ban')
    expect(await type('', 0)).toBe('')
    expect(await type('k')).toBe('k')
    expect(await type('  ', 150)).toBe('  ')
    expect(await type('  x')).toBe('  x')
    scope.stop()
    typed.value = 'after'
    await nextTick()
    vi.advanceTimersByTime(1000)
    expect(searched.value).toBe('  x')
  })
})
