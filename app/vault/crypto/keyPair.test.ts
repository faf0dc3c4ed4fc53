import { errorCodeOf } from '../testing/errorCode'
import { beforeAll, describe, expect, it } from 'vitest'
import { toBase64Url } from './encoding'
import { generateSymmetricKey, sealEnvelope } from './envelope'
import {
  assertPublicKey,
  generateKeyPair,
  openPrivateKeyWithMaster,
  openPrivateKeyWithRecovery,
  publicKeyOf,
  sealPrivateKeyForMaster,
  sealPrivateKeyForRecovery,
} from './keyPair'
import { envelopeLabels } from './labels'
import { initSodium } from './sodium'

beforeAll(async () => {
  await initSodium()
})


describe('account key pair', () => {
  it('derives the public key from the private key', () => {
    const pair = generateKeyPair()
    expect([...publicKeyOf(pair.privateKey)]).toEqual([...pair.publicKey])
    expect(() => assertPublicKey(pair.privateKey, toBase64Url(pair.publicKey))).not.toThrow()
    expect(errorCodeOf(() => assertPublicKey(pair.privateKey, toBase64Url(generateKeyPair().publicKey)))).toBe('public_key_mismatch')
  })

  it.each([
    ['master key', sealPrivateKeyForMaster, openPrivateKeyWithMaster],
    ['recovery key', sealPrivateKeyForRecovery, openPrivateKeyWithRecovery],
  ])('seals the private key under the %s and opens it with the check', (_, seal, open) => {
    const pair = generateKeyPair()
    const key = generateSymmetricKey()
    const envelope = seal(key, pair.privateKey)
    expect([...open(key, envelope, toBase64Url(pair.publicKey))]).toEqual([...pair.privateKey])
    expect(errorCodeOf(() => open(generateSymmetricKey(), envelope, toBase64Url(pair.publicKey)))).toBe('decrypt_failed')
  })

  it('keeps the master and recovery envelopes apart', () => {
    const pair = generateKeyPair()
    const key = generateSymmetricKey()
    const envelope = sealPrivateKeyForRecovery(key, pair.privateKey)
    expect(errorCodeOf(() => openPrivateKeyWithMaster(key, envelope, toBase64Url(pair.publicKey)))).toBe('decrypt_failed')
  })

  it('reports a key of another account as public_key_mismatch', () => {
    const key = generateSymmetricKey()
    const envelope = sealPrivateKeyForMaster(key, generateKeyPair().privateKey)
    expect(errorCodeOf(() => openPrivateKeyWithMaster(key, envelope, toBase64Url(generateKeyPair().publicKey)))).toBe(
      'public_key_mismatch',
    )
  })

  it('refuses a plaintext that is not 32 bytes', () => {
    const key = generateSymmetricKey()
    const envelope = sealEnvelope(key, new Uint8Array(31), envelopeLabels.privateKeyMaster)
    expect(errorCodeOf(() => openPrivateKeyWithMaster(key, envelope, toBase64Url(new Uint8Array(32))))).toBe('decrypt_failed')
  })
})
