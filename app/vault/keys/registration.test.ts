import { beforeAll, describe, expect, it } from 'vitest'
import { openCollectionMetadata } from '../collections/collectionMetadata'
import { fromBase64Url, toBase64Url } from '../crypto/encoding'
import { isUuid } from '../crypto/ids'
import { openPrivateKeyWithMaster, openPrivateKeyWithRecovery } from '../crypto/keyPair'
import { initSodium } from '../crypto/sodium'
import { unwrapKey } from '../crypto/wrappedKey'
import { fastKdf } from '../testing/accountFixture'
import { deriveAccountKeys } from './deriveAccountKeys'
import { openRecoveryEntropy } from './recoveryEntropy'
import { parseRecoveryWords, recoveryKeysFromEntropy } from './recoveryWords'
import { buildRegistration, wipeRegistrationSecrets } from './registration'

beforeAll(async () => {
  await initSodium()
})

describe('registration bundle', () => {
  it('seals every piece so that exactly the intended keys open it', async () => {
    const { bundle, words, mnemonic, secrets } = await buildRegistration({
      name: '  Anna Berg ',
      password: 'Tr0ub4dour&3 lang genug',
      kdf: fastKdf,
      deviceName: 'Firefox auf Windows',
      email: ' Anna@Example.org ',
    })
    expect(bundle.name).toBe('Anna Berg')
    expect(bundle.email).toBe('anna@example.org')
    expect(bundle.kdf).toEqual(fastKdf)
    expect(bundle.device_name).toBe('Firefox auf Windows')
    expect(fromBase64Url(bundle.salt)).toHaveLength(16)
    expect(words).toHaveLength(12)
    expect(mnemonic).toBe(words.join(' '))

    const keys = await deriveAccountKeys('Tr0ub4dour&3 lang genug', bundle.salt, bundle.kdf)
    expect(keys.authHash).toBe(bundle.auth_hash)
    expect([...keys.masterKey]).toEqual([...secrets.masterKey])
    expect(toBase64Url(secrets.publicKey)).toBe(bundle.public_key)
    expect([...openPrivateKeyWithMaster(keys.masterKey, bundle.encrypted_private_key, bundle.public_key)]).toEqual([
      ...secrets.privateKey,
    ])

    const entropy = parseRecoveryWords(words)
    const recovery = await recoveryKeysFromEntropy(entropy)
    expect(recovery.recoveryAuthHash).toBe(bundle.recovery_auth_hash)
    expect([...openPrivateKeyWithRecovery(recovery.recoveryKey, bundle.recovery_encrypted_private_key, bundle.public_key)]).toEqual([
      ...secrets.privateKey,
    ])
    expect([...openRecoveryEntropy(keys.masterKey, bundle.encrypted_recovery_key)]).toEqual([...entropy])

    const collection = bundle.private_collection
    expect(isUuid(collection.id)).toBe(true)
    expect(collection.id).toBe(secrets.privateCollection.id)
    const collectionKey = unwrapKey(collection.wrapped_key, secrets.publicKey, secrets.privateKey)
    expect([...collectionKey]).toEqual([...secrets.privateCollection.key])
    expect(openCollectionMetadata(collectionKey, collection.encrypted_metadata, collection.id)).toEqual({
      v: 1,
      name: 'Privat',
      color: '#0E6E6A',
    })
  })

  it('leaves the e-mail out for invitations and wipes the secrets when discarded', async () => {
    const { bundle, secrets } = await buildRegistration({ name: 'Ben', password: 'pw', kdf: fastKdf, deviceName: 'Browser' })
    expect('email' in bundle).toBe(false)
    wipeRegistrationSecrets(secrets)
    for (const key of [secrets.masterKey, secrets.privateKey, secrets.privateCollection.key]) {
      expect(key.every((b) => b === 0)).toBe(true)
    }
  })

  it('refuses invalid server parameters before deriving', async () => {
    await expect(
      buildRegistration({ name: 'Ben', password: 'pw', kdf: { ...fastKdf, memlimit: 1 }, deviceName: 'Browser' }),
    ).rejects.toMatchObject({ code: 'invalid_kdf' })
  })
})
