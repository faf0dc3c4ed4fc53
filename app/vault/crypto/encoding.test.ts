import { errorCodeOf } from '../testing/errorCode'
import { beforeAll, describe, expect, it } from 'vitest'
import { fromBase64Url, toBase64Url, toHex, utf8Decode, utf8Encode, wipe } from './encoding'
import { initSodium } from './sodium'

beforeAll(async () => {
  await initSodium()
})


describe('strict base64url', () => {
  it.each([
    ['', []],
    ['AA', [0]],
    ['AAE', [0, 1]],
    ['_-8', [0xff, 0xef]],
    ['AAECAw', [0, 1, 2, 3]],
  ])('decodes %j', (text, bytes) => {
    expect([...fromBase64Url(text)]).toEqual(bytes)
  })

  it.each([
    ['one character (length 1 modulo 4)', 'A'],
    ['unused trailing bits (re-encodes as AA)', 'AB'],
    ['padding', 'AA=='],
    ['plus sign', 'A+A'],
    ['slash', 'A/A'],
    ['whitespace', 'AA AA'],
    ['a trailing newline', 'AAAA\n'],
    ['a Latin-1 letter', 'AAÿA'],
    ['a character whose low byte is a valid one (U+0141)', 'AA\u0141A'],
    ['unused trailing bits after a full group', 'AAAAAAB'],
    ['not a text', 42],
  ])('rejects %s', (_, text) => {
    expect(errorCodeOf(() => fromBase64Url(text))).toBe('invalid_encoding')
  })

  it('checks the expected length after decoding', () => {
    expect(fromBase64Url('AAE', 2)).toHaveLength(2)
    expect(errorCodeOf(() => fromBase64Url('AAE', 3))).toBe('invalid_encoding')
  })

  it('encodes without padding in the URL-safe alphabet and round-trips', () => {
    const bytes = new Uint8Array([251, 255, 191, 0, 1])
    expect(toBase64Url(bytes)).toBe('-_-_AAE')
    expect([...fromBase64Url(toBase64Url(bytes))]).toEqual([...bytes])
  })
})

describe('text and byte helpers', () => {
  it('decodes valid UTF-8 and refuses invalid sequences', () => {
    expect(utf8Decode(utf8Encode('Grüße 🔑'))).toBe('Grüße 🔑')
    expect(() => utf8Decode(new Uint8Array([0xc3, 0x28]))).toThrow()
  })

  it('writes lower-case hex', () => {
    expect(toHex(new Uint8Array([0xab, 0x01]))).toBe('ab01')
  })

  it('wipes every present array and skips absent or empty ones', () => {
    const first = new Uint8Array([1, 2, 3])
    const second = new Uint8Array([4])
    wipe(first, undefined, new Uint8Array(0), null, second)
    expect([...first, ...second]).toEqual([0, 0, 0, 0])
  })
})

describe('strict base64url against the library', () => {
  it('accepts exactly the texts that re-encode to themselves', async () => {
    const sodium = await initSodium()
    const variant = sodium.base64_variants.URLSAFE_NO_PADDING
    for (let length = 0; length < 70; length++) {
      const bytes = sodium.randombytes_buf(length)
      const text = sodium.to_base64(bytes, variant)
      expect([...fromBase64Url(text)]).toEqual([...bytes])
      if (text.length % 4 >= 2) {
        // Every other value of the last character either decodes to other bytes or is not canonical.
        for (const replacement of 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_') {
          const altered = text.slice(0, -1) + replacement
          if (altered === text) continue
          let canonical = false
          try {
            canonical = sodium.to_base64(sodium.from_base64(altered, variant), variant) === altered
          } catch {
            // the library refuses it outright
          }
          expect(errorCodeOf(() => fromBase64Url(altered))).toBe(canonical ? undefined : 'invalid_encoding')
        }
      }
    }
  })
})
