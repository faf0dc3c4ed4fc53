import { toBase64Url, wipe } from '@/vault/crypto/encoding'
import { generateSymmetricKey, type Envelope } from '@/vault/crypto/envelope'
import { newUuid, normalizeEmail } from '@/vault/crypto/ids'
import {
  generateKeyPair,
  sealPrivateKeyForMaster,
  sealPrivateKeyForRecovery,
  type AccountKeyPair,
} from '@/vault/crypto/keyPair'
import { initSodium } from '@/vault/crypto/sodium'
import { wrapKeyForRecipient, type WrappedKey } from '@/vault/crypto/wrappedKey'
import {
  buildCollectionMetadata,
  DEFAULT_COLLECTION_COLOR,
  PERSONAL_COLLECTION_NAME,
  sealCollectionMetadata,
} from '@/vault/collections/collectionMetadata'
import { deriveAccountKeys, SALT_BYTES } from './deriveAccountKeys'
import { validateKdf, type KdfParams } from './kdfParams'
import { sealRecoveryEntropy } from './recoveryEntropy'
import { newRecoveryWords, recoveryKeysFromEntropy } from './recoveryWords'

export interface RegistrationBundle {
  name: string
  email?: string
  kdf: KdfParams
  salt: string
  auth_hash: string
  public_key: string
  encrypted_private_key: Envelope
  recovery_encrypted_private_key: Envelope
  encrypted_recovery_key: Envelope
  recovery_auth_hash: string
  private_collection: { id: string; encrypted_metadata: Envelope; wrapped_key: WrappedKey }
  device_name: string
}

/** What the new session needs once the server has accepted the bundle; wipe it when discarded. */
export interface RegistrationSecrets {
  masterKey: Uint8Array
  privateKey: Uint8Array
  publicKey: Uint8Array
  privateCollection: { id: string; key: Uint8Array }
}

export interface Registration {
  bundle: RegistrationBundle
  words: string[]
  mnemonic: string
  secrets: RegistrationSecrets
}

export interface RegistrationInput {
  name: string
  password: string
  /** The server's `kdf_defaults`. */
  kdf: KdfParams
  deviceName: string
  /** First-run setup only; an invitation fixes the address itself. */
  email?: string
}

/** A complete new account, built locally; nothing is sent. */
export async function buildRegistration(input: RegistrationInput): Promise<Registration> {
  const sodium = await initSodium()
  const kdf = validateKdf(input.kdf)
  const salt = sodium.randombytes_buf(SALT_BYTES)
  const keys = await deriveAccountKeys(input.password, salt, kdf)
  let pair: AccountKeyPair | undefined
  let entropy: Uint8Array | undefined
  let recoveryKey: Uint8Array | undefined
  let collectionKey: Uint8Array | undefined
  try {
    pair = generateKeyPair()
    const recovery = await newRecoveryWords()
    entropy = recovery.entropy
    const recoveryKeys = await recoveryKeysFromEntropy(entropy)
    recoveryKey = recoveryKeys.recoveryKey
    const collectionId = newUuid()
    collectionKey = generateSymmetricKey()
    const metadata = buildCollectionMetadata(PERSONAL_COLLECTION_NAME, DEFAULT_COLLECTION_COLOR)
    const publicKeyText = toBase64Url(pair.publicKey)
    const bundle: RegistrationBundle = {
      name: input.name.trim(),
      ...(input.email !== undefined ? { email: normalizeEmail(input.email) } : {}),
      kdf: { ...kdf },
      salt: toBase64Url(salt),
      auth_hash: keys.authHash,
      public_key: publicKeyText,
      encrypted_private_key: sealPrivateKeyForMaster(keys.masterKey, pair.privateKey),
      recovery_encrypted_private_key: sealPrivateKeyForRecovery(recoveryKey, pair.privateKey),
      encrypted_recovery_key: sealRecoveryEntropy(keys.masterKey, entropy),
      recovery_auth_hash: recoveryKeys.recoveryAuthHash,
      private_collection: {
        id: collectionId,
        encrypted_metadata: sealCollectionMetadata(collectionKey, metadata, collectionId),
        wrapped_key: wrapKeyForRecipient(collectionKey, publicKeyText),
      },
      device_name: input.deviceName,
    }
    const secrets: RegistrationSecrets = {
      masterKey: keys.masterKey,
      privateKey: pair.privateKey,
      publicKey: pair.publicKey,
      privateCollection: { id: collectionId, key: collectionKey },
    }
    return { bundle, words: recovery.words, mnemonic: recovery.mnemonic, secrets }
  } catch (error) {
    wipe(keys.masterKey, pair?.privateKey, collectionKey)
    throw error
  } finally {
    // The words for display are all that is left of the entropy; the bundle holds it sealed.
    wipe(keys.authKey, recoveryKey, entropy)
  }
}

export function wipeRegistrationSecrets(secrets: RegistrationSecrets): void {
  wipe(secrets.masterKey, secrets.privateKey, secrets.privateCollection.key)
}
