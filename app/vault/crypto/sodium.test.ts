import { describe, expect, it, vi } from 'vitest'

describe('library start-up', () => {
  it('refuses crypto before initSodium has finished and works after it', async () => {
    vi.resetModules()
    const { initSodium, requireSodium } = await import('./sodium')
    const { generateSymmetricKey } = await import('./envelope')
    const { CryptoError } = await import('./cryptoError')
    const message = 'libsodium ist nicht initialisiert. Zuerst `await initSodium()` aufrufen.'
    expect(() => requireSodium()).toThrow(message)
    let caught: unknown
    try {
      generateSymmetricKey()
    } catch (error) {
      caught = error
    }
    expect(caught).toBeInstanceOf(Error)
    expect(caught).not.toBeInstanceOf(CryptoError)
    const pending = initSodium()
    expect(initSodium()).toBe(pending)
    await pending
    expect(generateSymmetricKey()).toHaveLength(32)
  })
})
