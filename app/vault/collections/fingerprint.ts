import { fromBase64Url } from '@/vault/crypto/encoding'
import { requireSodium } from '@/vault/crypto/sodium'
import { PUBLIC_KEY_BYTES } from '@/vault/crypto/wrappedKey'

export interface Fingerprint {
  /** Twelve decimal digits, leading zeros kept. */
  digits: string
  /** The digits in four groups of three, e.g. "012 345 678 901". */
  display: string
}

const modulus = 10n ** 12n

/** The key-check code two people compare to confirm each other's public key. */
export function fingerprintOf(publicKey: string): Fingerprint {
  const key = fromBase64Url(publicKey, PUBLIC_KEY_BYTES)
  const hash = requireSodium().crypto_generichash(32, key, null)
  let value = 0n
  for (const byte of hash.subarray(0, 8)) value = (value << 8n) | BigInt(byte)
  const digits = (value % modulus).toString().padStart(12, '0')
  return { digits, display: digits.match(/\d{3}/g)!.join(' ') }
}
