import { isCryptoError, CryptoError } from '@/vault/crypto/cryptoError'
import { toBase64Url, wipe } from '@/vault/crypto/encoding'
import { type Envelope } from '@/vault/crypto/envelope'
import { normalizeEmail } from '@/vault/crypto/ids'
import { openPrivateKeyWithRecovery, sealPrivateKeyForMaster } from '@/vault/crypto/keyPair'
import { initSodium } from '@/vault/crypto/sodium'
import { deriveAccountKeys, SALT_BYTES, type AccountKeys } from './deriveAccountKeys'
import { validateKdf, type KdfParams } from './kdfParams'
import { sealRecoveryEntropy } from './recoveryEntropy'
import { parseRecoveryWords, recoveryKeysFromEntropy } from './recoveryWords'

export interface RecoveryStartRequest {
  email: string
  recovery_auth_hash: string
}

export interface RecoveryStartResponse {
  recovery_encrypted_private_key: Envelope
  public_key: string
  kdf_defaults: KdfParams
}

export interface RecoveryCompletionRequest {
  email: string
  recovery_auth_hash: string
  kdf: KdfParams
  salt: string
  auth_hash: string
  encrypted_private_key: Envelope
  encrypted_recovery_key: Envelope
  device_name: string
}

export interface RecoveryStart {
  request: RecoveryStartRequest
  /** The 16 bytes behind the words; the caller wipes them when the recovery has ended either way. */
  entropy: Uint8Array
}

export interface RecoveryCompletion {
  request: RecoveryCompletionRequest
  /** Both go to the new session after the server accepted the request; wipe them otherwise. */
  newMasterKey: Uint8Array
  privateKey: Uint8Array
}

/** Words to the start request; invalid words fail with `invalid_mnemonic` before anything is sent. */
export async function beginRecovery(email: string, words: string | readonly string[]): Promise<RecoveryStart> {
  await initSodium()
  const entropy = parseRecoveryWords(words)
  const { recoveryKey, recoveryAuthHash } = await recoveryKeysFromEntropy(entropy)
  wipe(recoveryKey)
  return { request: { email: normalizeEmail(email), recovery_auth_hash: recoveryAuthHash }, entropy }
}

/** Opens the private key with the recovery key and seals it, and the same entropy, under a new password. */
export async function buildRecoveryCompletion(
  start: RecoveryStart,
  response: RecoveryStartResponse,
  newPassword: string,
  deviceName: string,
): Promise<RecoveryCompletion> {
  const sodium = await initSodium()
  const { recoveryKey, recoveryAuthHash } = await recoveryKeysFromEntropy(start.entropy)
  let privateKey: Uint8Array | undefined
  let next: AccountKeys | undefined
  try {
    try {
      privateKey = openPrivateKeyWithRecovery(recoveryKey, response.recovery_encrypted_private_key, response.public_key)
    } catch (error) {
      if (isCryptoError(error, 'decrypt_failed')) throw new CryptoError('invalid_mnemonic')
      throw error
    }
    const kdf = validateKdf(response.kdf_defaults)
    const salt = sodium.randombytes_buf(SALT_BYTES)
    next = await deriveAccountKeys(newPassword, salt, kdf)
    const request: RecoveryCompletionRequest = {
      email: start.request.email,
      recovery_auth_hash: recoveryAuthHash,
      kdf: { ...kdf },
      salt: toBase64Url(salt),
      auth_hash: next.authHash,
      encrypted_private_key: sealPrivateKeyForMaster(next.masterKey, privateKey),
      encrypted_recovery_key: sealRecoveryEntropy(next.masterKey, start.entropy),
      device_name: deviceName,
    }
    return { request, newMasterKey: next.masterKey, privateKey }
  } catch (error) {
    wipe(next?.masterKey, privateKey)
    throw error
  } finally {
    wipe(recoveryKey, next?.authKey)
  }
}
