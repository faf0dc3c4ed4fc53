import { beforeAll, describe, expect, it, vi } from 'vitest'
import { createKdfRunner } from '@/core/kdf/kdfRunner'
import { toBase64Url, utf8Encode } from '../crypto/encoding'
import { initSodium, requireSodium } from '../crypto/sodium'
import { fastKdf } from '../testing/accountFixture'
import { asyncErrorCodeOf } from '../testing/errorCode'
import { deriveAccountKeys } from './deriveAccountKeys'

const salt = new Uint8Array(16).fill(7)

beforeAll(async () => {
  await initSodium()
})

describe('deriveAccountKeys', () => {
  it('splits one 64-byte Argon2id output into master key and auth key, and hashes the auth key', async () => {
    const sodium = requireSodium()
    const output = sodium.crypto_pwhash(64, utf8Encode('geheim'), salt, 1, fastKdf.memlimit, sodium.crypto_pwhash_ALG_ARGON2ID13)
    const expectedHash = sodium.crypto_generichash(32, utf8Encode('cm|v1|auth-hash'), output.slice(32))
    const keys = await deriveAccountKeys('geheim', toBase64Url(salt), fastKdf)
    expect([...keys.masterKey]).toEqual([...output.slice(0, 32)])
    expect([...keys.authKey]).toEqual([...output.slice(32)])
    expect(keys.authHash).toBe(toBase64Url(expectedHash))
  })

  it('keeps blanks but derives composed and decomposed text alike', async () => {
    const composed = await deriveAccountKeys('Grüße', salt, fastKdf)
    const decomposed = await deriveAccountKeys('Gru\u0308ße', salt, fastKdf)
    const padded = await deriveAccountKeys(' Grüße ', salt, fastKdf)
    expect(decomposed.authHash).toBe(composed.authHash)
    expect(padded.authHash).not.toBe(composed.authHash)
  })

  it('wipes the password bytes and the whole output it was given', async () => {
    const inner = createKdfRunner(() => {
      throw new Error('no worker')
    })
    const seen: Uint8Array[] = []
    const runner = {
      ...inner,
      derive: vi.fn(async (input: Parameters<typeof inner.derive>[0]) => {
        const output = await inner.derive(input)
        seen.push(input.password, output)
        return output
      }),
    }
    await deriveAccountKeys('geheim', salt, fastKdf, runner)
    expect(seen).toHaveLength(2)
    for (const bytes of seen) expect(bytes.every((b) => b === 0)).toBe(true)
  })

  it.each([
    ['an invalid kdf record', 'AAAAAAAAAAAAAAAAAAAAAA', { ...fastKdf, opslimit: 0 }, 'invalid_kdf'],
    ['a salt text that is not strict base64url', 'AAAAAAAAAAAAAAAAAAAAAA==', fastKdf, 'invalid_encoding'],
    ['a salt text of 15 bytes', 'AAAAAAAAAAAAAAAAAAAA', fastKdf, 'invalid_encoding'],
    ['salt bytes of 15', new Uint8Array(15), fastKdf, 'invalid_kdf'],
  ])('refuses %s before deriving', async (_, saltInput, kdf, code) => {
    const runner = { derive: vi.fn(), workersOff: true }
    expect(await asyncErrorCodeOf(() => deriveAccountKeys('pw', saltInput, kdf, runner))).toBe(code)
    expect(runner.derive).not.toHaveBeenCalled()
  })
})
