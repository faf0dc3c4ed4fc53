import { beforeAll, describe, expect, it } from 'vitest'
import { toBase64Url } from '../crypto/encoding'
import { openPrivateKeyWithMaster } from '../crypto/keyPair'
import { initSodium } from '../crypto/sodium'
import { WrongPasswordError } from '../errors/appError'
import { fastKdf, registeredAccount } from '../testing/accountFixture'
import { asyncErrorCodeOf } from '../testing/errorCode'
import { beginRecovery, buildRecoveryCompletion } from './accountRecovery'
import { deriveAccountKeys } from './deriveAccountKeys'
import { KeyRing } from './keyRing'
import { buildPasswordChange } from './passwordChange'
import { proveMasterPassword, revealRecoveryWords } from './passwordProof'
import { exportUnlockKey, masterKeyFromUnlockKey, openKeyRingWithMasterKey } from './unlockKeys'

const strongerKdf = { ...fastKdf, opslimit: 2 }

beforeAll(async () => {
  await initSodium()
})

describe('proof of password and showing the words again', () => {
  it('returns the auth hash for the right password and WrongPasswordError otherwise', async () => {
    const { account, registration } = await registeredAccount('richtig')
    expect(await proveMasterPassword(account, 'richtig')).toBe(registration.bundle.auth_hash)
    await expect(proveMasterPassword(account, 'falsch')).rejects.toThrow(WrongPasswordError)
  })

  it('shows the same 12 words every time', async () => {
    const { account, registration } = await registeredAccount('richtig')
    expect(await revealRecoveryWords(account, 'richtig')).toEqual(registration.words)
    expect(await revealRecoveryWords(account, 'richtig')).toEqual(registration.words)
    await expect(revealRecoveryWords(account, 'falsch')).rejects.toMatchObject({
      code: 'wrong_password',
      message: 'Das Masterpasswort ist falsch.',
    })
  })
})

describe('password change', () => {
  it('re-seals private key and recovery entropy under the new password with the current defaults', async () => {
    const { account, registration } = await registeredAccount('alt')
    const change = await buildPasswordChange(account, 'alt', 'neu', strongerKdf)
    const { request } = change
    expect(request.current_auth_hash).toBe(registration.bundle.auth_hash)
    expect(request.kdf).toEqual(strongerKdf)
    expect(request.salt).not.toBe(account.salt)
    const next = await deriveAccountKeys('neu', request.salt, request.kdf)
    expect(request.auth_hash).toBe(next.authHash)
    expect([...change.newMasterKey]).toEqual([...next.masterKey])

    const changed = { ...account, ...request }
    expect(await revealRecoveryWords(changed, 'neu')).toEqual(registration.words)
    const opened = openPrivateKeyWithMaster(next.masterKey, request.encrypted_private_key, account.public_key)
    expect([...opened]).toEqual([...registration.secrets.privateKey])
  })

  it('reports a wrong current password with its own message', async () => {
    const { account } = await registeredAccount('alt')
    await expect(buildPasswordChange(account, 'falsch', 'neu', fastKdf)).rejects.toMatchObject({
      code: 'wrong_password',
      message: 'Das aktuelle Masterpasswort ist falsch.',
    })
  })
})

describe('account recovery', () => {
  it('recovers with the words, and the old words still work after a password change', async () => {
    const { account, registration, recoveryStore } = await registeredAccount('vergessen')
    const response = { ...recoveryStore, public_key: account.public_key, kdf_defaults: strongerKdf }

    const start = await beginRecovery(' Anna@Example.org', registration.words.join('  ').toUpperCase())
    expect(start.request).toEqual({ email: 'anna@example.org', recovery_auth_hash: recoveryStore.recovery_auth_hash })
    const completion = await buildRecoveryCompletion(start, response, 'ganz neu', 'Chrome auf Linux')
    const { request } = completion
    expect(request).toMatchObject({
      email: 'anna@example.org',
      recovery_auth_hash: recoveryStore.recovery_auth_hash,
      kdf: strongerKdf,
      device_name: 'Chrome auf Linux',
    })
    expect([...completion.privateKey]).toEqual([...registration.secrets.privateKey])
    const recovered = { ...account, ...request }
    expect(await revealRecoveryWords(recovered, 'ganz neu')).toEqual(registration.words)

    await buildPasswordChange(recovered, 'ganz neu', 'noch neuer', fastKdf)
    const again = await buildRecoveryCompletion(await beginRecovery('anna@example.org', registration.words), response, 'x', 'd')
    expect([...again.privateKey]).toEqual([...registration.secrets.privateKey])
  })

  it('reports words that do not open the private key as invalid_mnemonic', async () => {
    const { account, recoveryStore } = await registeredAccount()
    const other = await registeredAccount()
    const response = { ...recoveryStore, public_key: account.public_key, kdf_defaults: fastKdf }
    const start = await beginRecovery('a@b.c', other.registration.words)
    expect(await asyncErrorCodeOf(() => buildRecoveryCompletion(start, response, 'pw', 'd'))).toBe('invalid_mnemonic')
  })

  it('rejects malformed words before anything is sent', async () => {
    expect(await asyncErrorCodeOf(() => beginRecovery('a@b.c', 'zoo zoo zoo'))).toBe('invalid_mnemonic')
  })
})

describe('opening the key ring with a master key', () => {
  it('hands the keys to the ring, or wipes the master key when the private key does not open', async () => {
    const { account, registration } = await registeredAccount('richtig')
    const ring = new KeyRing()
    const good = await deriveAccountKeys('richtig', account.salt, account.kdf)
    openKeyRingWithMasterKey(account, good.masterKey, ring)
    expect(ring.userId).toBe(account.id)
    expect(toBase64Url(ring.require().publicKey)).toBe(account.public_key)
    expect([...ring.require().privateKey]).toEqual([...registration.secrets.privateKey])

    const wrong = await deriveAccountKeys('falsch', account.salt, account.kdf)
    expect(() => openKeyRingWithMasterKey(account, wrong.masterKey, new KeyRing())).toThrow(
      expect.objectContaining({ code: 'decrypt_failed' }),
    )
    expect(wrong.masterKey.every((b) => b === 0)).toBe(true)
  })

  it('opens again with the exported unlock key of an open ring', async () => {
    const { account } = await registeredAccount('richtig')
    const first = new KeyRing()
    openKeyRingWithMasterKey(account, (await deriveAccountKeys('richtig', account.salt, account.kdf)).masterKey, first)
    const second = new KeyRing()
    openKeyRingWithMasterKey(account, masterKeyFromUnlockKey(exportUnlockKey(first)), second)
    expect(second.require().masterKey).toEqual(first.require().masterKey)
    expect(() => masterKeyFromUnlockKey('AAAA')).toThrow(expect.objectContaining({ code: 'invalid_encoding' }))
  })

  it('reports a private key of another account as public_key_mismatch', async () => {
    const { account } = await registeredAccount('richtig')
    const other = await registeredAccount('richtig')
    const keys = await deriveAccountKeys('richtig', account.salt, account.kdf)
    const mixed = { ...account, public_key: other.account.public_key }
    expect(() => openKeyRingWithMasterKey(mixed, keys.masterKey, new KeyRing())).toThrow(
      expect.objectContaining({ code: 'public_key_mismatch' }),
    )
  })
})
