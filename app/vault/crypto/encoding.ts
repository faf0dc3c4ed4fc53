import { CryptoError } from './cryptoError'
import { requireSodium } from './sodium'

const base64UrlText = /^[A-Za-z0-9_-]*$/
const strictUtf8 = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true })
const utf8 = new TextEncoder()

/** Overwrites every given non-empty byte array with zeros; absent ones are skipped. */
export function wipe(...buffers: Array<Uint8Array | null | undefined>): void {
  for (const buffer of buffers) {
    if (buffer && buffer.length > 0) requireSodium().memzero(buffer)
  }
}

export function toBase64Url(bytes: Uint8Array): string {
  const sodium = requireSodium()
  return sodium.to_base64(bytes, sodium.base64_variants.URLSAFE_NO_PADDING)
}

/**
 * Strict decoding: the text must re-encode to itself, so every byte string has exactly one
 * accepted text (no padding, no whitespace, no stray bits in the last character).
 */
export function fromBase64Url(text: unknown, expectedLength?: number): Uint8Array {
  const sodium = requireSodium()
  if (typeof text !== 'string' || !base64UrlText.test(text) || text.length % 4 === 1) {
    throw new CryptoError('invalid_encoding')
  }
  let bytes: Uint8Array
  try {
    bytes = sodium.from_base64(text, sodium.base64_variants.URLSAFE_NO_PADDING)
  } catch {
    throw new CryptoError('invalid_encoding')
  }
  if (toBase64Url(bytes) !== text) throw new CryptoError('invalid_encoding')
  if (expectedLength !== undefined && bytes.length !== expectedLength) {
    throw new CryptoError('invalid_encoding')
  }
  return bytes
}

export function utf8Encode(text: string): Uint8Array {
  return utf8.encode(text)
}

/** Fails with a TypeError on any invalid UTF-8 sequence; decrypting callers turn that into `decrypt_failed`. */
export function utf8Decode(bytes: Uint8Array): string {
  return strictUtf8.decode(bytes)
}

export function toHex(bytes: Uint8Array): string {
  return requireSodium().to_hex(bytes)
}
