import { beforeAll, describe, expect, it } from 'vitest'
import { toBase64Url } from '../crypto/encoding'
import { initSodium, requireSodium } from '../crypto/sodium'
import { errorCodeOf } from '../testing/errorCode'
import { fingerprintOf } from './fingerprint'

beforeAll(async () => {
  await initSodium()
})

/** The same rule written independently: first 8 hash bytes as a big-endian number, modulo 10^12. */
function reference(publicKey: Uint8Array): string {
  const hash = requireSodium().crypto_generichash(32, publicKey, null)
  const view = new DataView(hash.buffer, hash.byteOffset, 8)
  return (view.getBigUint64(0, false) % 1_000_000_000_000n).toString().padStart(12, '0')
}

describe('key-check code', () => {
  it('always has twelve digits in four groups of three, leading zeros included', () => {
    let sawLeadingZero = false
    for (let i = 0; i < 300; i++) {
      const key = requireSodium().randombytes_buf(32)
      const { digits, display } = fingerprintOf(toBase64Url(key))
      expect(digits).toBe(reference(key))
      expect(display).toMatch(/^\d{3} \d{3} \d{3} \d{3}$/)
      expect(display.replaceAll(' ', '')).toBe(digits)
      sawLeadingZero ||= digits.startsWith('0')
    }
    expect(sawLeadingZero).toBe(true)
  })

  it('refuses a public key that is not 32 bytes', () => {
    expect(errorCodeOf(() => fingerprintOf(toBase64Url(new Uint8Array(31))))).toBe('invalid_encoding')
  })
})
