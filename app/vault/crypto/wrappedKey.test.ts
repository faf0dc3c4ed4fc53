import { errorCodeOf } from '../testing/errorCode'
import { beforeAll, describe, expect, it } from 'vitest'
import { toBase64Url } from './encoding'
import { generateSymmetricKey } from './envelope'
import { generateKeyPair, type AccountKeyPair } from './keyPair'
import { initSodium } from './sodium'
import { unwrapKey, wrapKeyForRecipient, type WrappedKey } from './wrappedKey'

let recipient: AccountKeyPair
beforeAll(async () => {
  await initSodium()
  recipient = generateKeyPair()
})


describe('wrapped keys', () => {
  it('wraps a collection key to a public key in exactly 80 bytes and unwraps it', () => {
    const key = generateSymmetricKey()
    const wrapped = wrapKeyForRecipient(key, toBase64Url(recipient.publicKey))
    expect(wrapped.v).toBe(1)
    expect(wrapped.c).toHaveLength(107) // 80 bytes in unpadded base64url
    expect([...unwrapKey(wrapped, recipient.publicKey, recipient.privateKey)]).toEqual([...key])
  })

  it('refuses a recipient key that is not strict base64url of 32 bytes', () => {
    expect(errorCodeOf(() => wrapKeyForRecipient(generateSymmetricKey(), toBase64Url(new Uint8Array(31))))).toBe('invalid_encoding')
  })

  const good = () => wrapKeyForRecipient(generateSymmetricKey(), toBase64Url(recipient.publicKey))

  it.each<[string, (w: WrappedKey) => unknown, string]>([
    ['null', () => null, 'decrypt_failed'],
    ['v as text', (w) => ({ ...w, v: '1' }), 'decrypt_failed'],
    ['v 1.5', (w) => ({ ...w, v: 1.5 }), 'unsupported_version'],
    ['v 2', (w) => ({ ...w, v: 2 }), 'unsupported_version'],
    ['c missing', () => ({ v: 1 }), 'decrypt_failed'],
    ['c of 79 bytes', () => ({ v: 1, c: toBase64Url(new Uint8Array(79)) }), 'decrypt_failed'],
    ['c of 81 bytes', () => ({ v: 1, c: toBase64Url(new Uint8Array(81)) }), 'decrypt_failed'],
    ['c of 80 zero bytes', () => ({ v: 1, c: toBase64Url(new Uint8Array(80)) }), 'decrypt_failed'],
  ])('%s gives %s', (_, mutate, code) => {
    expect(errorCodeOf(() => unwrapKey(mutate(good()), recipient.publicKey, recipient.privateKey))).toBe(code)
  })

  it('cannot be opened by another account', () => {
    const other = generateKeyPair()
    expect(errorCodeOf(() => unwrapKey(good(), other.publicKey, other.privateKey))).toBe('decrypt_failed')
  })
})
