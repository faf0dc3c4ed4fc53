import { fromBase64Url, toBase64Url, wipe } from '@/vault/crypto/encoding'
import { SYMMETRIC_KEY_BYTES } from '@/vault/crypto/envelope'
import { openPrivateKeyWithMaster } from '@/vault/crypto/keyPair'
import { PUBLIC_KEY_BYTES } from '@/vault/crypto/wrappedKey'
import type { AccountKeyRecord } from './accountKeyRecord'
import { keyRing as pageKeyRing, type KeyRing } from './keyRing'

/**
 * Opens the account's private key with a master key and hands both to the key ring. A failed open
 * (`decrypt_failed`, `public_key_mismatch`) propagates unchanged and the master key is wiped; once
 * the ring holds the keys they are the ring's.
 */
export function openKeyRingWithMasterKey(
  account: Pick<AccountKeyRecord, 'id' | 'public_key' | 'encrypted_private_key'>,
  masterKey: Uint8Array,
  ring: KeyRing = pageKeyRing,
): void {
  let privateKey: Uint8Array | undefined
  try {
    privateKey = openPrivateKeyWithMaster(masterKey, account.encrypted_private_key, account.public_key)
    const publicKey = fromBase64Url(account.public_key, PUBLIC_KEY_BYTES)
    ring.open(account.id, publicKey, privateKey, masterKey)
  } catch (error) {
    wipe(masterKey, privateKey)
    throw error
  }
}

/** The text handed to the native secure store when biometric unlock is enrolled. */
export function exportUnlockKey(ring: KeyRing = pageKeyRing): string {
  return toBase64Url(ring.require().masterKey)
}

/** The master key back from the native store's text: strict base64url of exactly 32 bytes. */
export function masterKeyFromUnlockKey(text: string): Uint8Array {
  return fromBase64Url(text, SYMMETRIC_KEY_BYTES)
}
