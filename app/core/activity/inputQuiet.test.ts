// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { watchInputQuiet } from './inputQuiet'

beforeEach(() => vi.useFakeTimers())
afterEach(() => vi.useRealTimers())

describe('the input quiet watch', () => {
  it('settles at once without input, and only a quiet time after the last of several inputs', async () => {
    const target = new EventTarget()
    const quiet = watchInputQuiet(target, () => Date.now())
    let settled = false
    await quiet.settled(500)

    target.dispatchEvent(new Event('keydown'))
    void quiet.settled(500).then(() => (settled = true))
    await vi.advanceTimersByTimeAsync(300)
    target.dispatchEvent(new Event('scroll'))
    await vi.advanceTimersByTimeAsync(300)
    expect(settled).toBe(false)
    await vi.advanceTimersByTimeAsync(200)
    expect(settled).toBe(true)
  })

  it('hears scrolling inside the page, which does not bubble, and no longer after stopping', async () => {
    const list = document.createElement('div')
    document.body.append(list)
    const quiet = watchInputQuiet(window, () => Date.now())
    const waits = async () => {
      let settled = false
      void quiet.settled(500).then(() => (settled = true))
      await vi.advanceTimersByTimeAsync(0)
      return !settled
    }
    list.dispatchEvent(new Event('scroll', { bubbles: false }))
    expect(await waits()).toBe(true)
    await vi.advanceTimersByTimeAsync(500)
    quiet.stop()
    list.dispatchEvent(new Event('scroll', { bubbles: false }))
    expect(await waits()).toBe(false)
    list.remove()
  })
})
