import { toBase64Url, wipe } from '@/vault/crypto/encoding'
import { type Envelope } from '@/vault/crypto/envelope'
import { openPrivateKeyWithMaster, sealPrivateKeyForMaster } from '@/vault/crypto/keyPair'
import { initSodium } from '@/vault/crypto/sodium'
import type { AccountKeyRecord } from './accountKeyRecord'
import { deriveAccountKeys, SALT_BYTES, type AccountKeys } from './deriveAccountKeys'
import { validateKdf, type KdfParams } from './kdfParams'
import { openRecoveryEntropy, sealRecoveryEntropy } from './recoveryEntropy'
import { asWrongPassword } from './wrongPassword'

export interface PasswordChangeRequest {
  current_auth_hash: string
  kdf: KdfParams
  salt: string
  auth_hash: string
  encrypted_private_key: Envelope
  encrypted_recovery_key: Envelope
}

export interface PasswordChange {
  request: PasswordChangeRequest
  /** Goes to `keyRing.replaceMasterKey` once the server accepted the request; wipe it otherwise. */
  newMasterKey: Uint8Array
}

export const wrongCurrentPassword = 'Das aktuelle Masterpasswort ist falsch.'

/**
 * Re-seals the private key and the recovery entropy under a key from the new password, derived with
 * the server's current parameters. Key pair, recovery words and collection keys stay as they are.
 */
export async function buildPasswordChange(
  account: AccountKeyRecord,
  currentPassword: string,
  newPassword: string,
  kdfDefaults: KdfParams,
): Promise<PasswordChange> {
  const sodium = await initSodium()
  const kdf = validateKdf(kdfDefaults)
  const old = await deriveAccountKeys(currentPassword, account.salt, account.kdf)
  let privateKey: Uint8Array | undefined
  let entropy: Uint8Array | undefined
  let next: AccountKeys | undefined
  try {
    privateKey = asWrongPassword(
      () => openPrivateKeyWithMaster(old.masterKey, account.encrypted_private_key, account.public_key),
      wrongCurrentPassword,
    )
    const opened = privateKey
    entropy = asWrongPassword(
      () => openRecoveryEntropy(old.masterKey, account.encrypted_recovery_key),
      wrongCurrentPassword,
    )
    const salt = sodium.randombytes_buf(SALT_BYTES)
    next = await deriveAccountKeys(newPassword, salt, kdf)
    const request: PasswordChangeRequest = {
      current_auth_hash: old.authHash,
      kdf: { ...kdf },
      salt: toBase64Url(salt),
      auth_hash: next.authHash,
      encrypted_private_key: sealPrivateKeyForMaster(next.masterKey, opened),
      encrypted_recovery_key: sealRecoveryEntropy(next.masterKey, entropy),
    }
    return { request, newMasterKey: next.masterKey }
  } catch (error) {
    wipe(next?.masterKey)
    throw error
  } finally {
    // The key ring keeps its own private key; this opened copy is only the proof and the re-seal.
    wipe(old.masterKey, old.authKey, next?.authKey, privateKey, entropy)
  }
}
