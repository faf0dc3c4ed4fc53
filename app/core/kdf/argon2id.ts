import { requireSodium } from '@/vault/crypto/sodium'
import { KDF_OUTPUT_BYTES } from './kdfProtocol'

/** Argon2id (version 1.3) with a 64-byte output; the caller has started the library. */
export function computeArgon2id(password: Uint8Array, salt: Uint8Array, opslimit: number, memlimit: number): Uint8Array {
  const sodium = requireSodium()
  return sodium.crypto_pwhash(KDF_OUTPUT_BYTES, password, salt, opslimit, memlimit, sodium.crypto_pwhash_ALG_ARGON2ID13)
}
