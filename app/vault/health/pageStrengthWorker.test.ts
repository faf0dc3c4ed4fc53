import { afterEach, describe, expect, it, vi } from 'vitest'

/** A worker whose script cannot load: it reports an error for whatever it is sent. */
class BrokenWorker extends EventTarget {
  static asked = 0
  postMessage() {
    BrokenWorker.asked++
    queueMicrotask(() => this.dispatchEvent(new Event('error')))
  }
  terminate() {}
}

describe('the page\'s strength estimates', () => {
  afterEach(() => {
    vi.unstubAllGlobals()
    vi.resetModules()
  })

  it('fall back to the page\'s own thread when the worker fails, and stop asking it', async () => {
    vi.stubGlobal('window', {})
    vi.stubGlobal('Worker', BrokenWorker)
    const { passwordStrength } = await import('./passwordStrength')
    expect((await passwordStrength('vN7#qL2!xR9@wT4$zK6%')).score).toBe(4)
    expect((await passwordStrength('password')).score).toBe(0)
    expect(BrokenWorker.asked).toBe(1)
  })
})
