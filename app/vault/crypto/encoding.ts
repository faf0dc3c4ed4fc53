import { CryptoError } from './cryptoError'
import { isSodiumReady, requireSodium } from './sodium'

const strictUtf8 = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true })
const utf8 = new TextEncoder()

/** Overwrites every given non-empty byte array with zeros; absent ones are skipped. */
export function wipe(...buffers: Array<Uint8Array | null | undefined>): void {
  for (const buffer of buffers) {
    if (!buffer || buffer.length === 0) continue
    // A failure path may run before the library has started; zeros must be written regardless.
    if (isSodiumReady()) requireSodium().memzero(buffer)
    else buffer.fill(0)
  }
}

export function toBase64Url(bytes: Uint8Array): string {
  const sodium = requireSodium()
  return sodium.to_base64(bytes, sodium.base64_variants.URLSAFE_NO_PADDING)
}

const base64UrlText = /^[A-Za-z0-9_-]*$/
const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_'
const sextets = new Uint8Array(128)
for (let i = 0; i < alphabet.length; i++) sextets[alphabet.charCodeAt(i)] = i

/**
 * Strict decoding of the URL-safe alphabet without padding: only A–Z, a–z, 0–9, "-" and "_", a length
 * that is not 1 modulo 4, and zero bits in the unused tail of the last character. That is exactly the
 * set of texts that re-encode to themselves, so every byte string has one accepted text. Decoded here
 * rather than by the crypto library's wrapper (decode plus re-encode), which costs several times the
 * decryption itself, and opening a vault decodes every envelope.
 */
export function fromBase64Url(text: unknown, expectedLength?: number): Uint8Array {
  if (typeof text !== 'string' || text.length % 4 === 1 || !base64UrlText.test(text)) {
    throw new CryptoError('invalid_encoding')
  }
  const tail = text.length % 4
  const at = (index: number) => sextets[text.charCodeAt(index)]!
  const last = text.length - 1
  if ((tail === 2 && at(last) & 0x0f) || (tail === 3 && at(last) & 0x03)) throw new CryptoError('invalid_encoding')
  const bytes = new Uint8Array(((text.length * 3) >> 2))
  let out = 0
  let index = 0
  for (const end = text.length - tail; index < end; index += 4) {
    const value = (at(index) << 18) | (at(index + 1) << 12) | (at(index + 2) << 6) | at(index + 3)
    bytes[out++] = value >> 16
    bytes[out++] = (value >> 8) & 0xff
    bytes[out++] = value & 0xff
  }
  if (tail === 2) {
    bytes[out] = (at(index) << 2) | (at(index + 1) >> 4)
  } else if (tail === 3) {
    const value = (at(index) << 10) | (at(index + 1) << 4) | (at(index + 2) >> 2)
    bytes[out++] = value >> 8
    bytes[out] = value & 0xff
  }
  if (expectedLength !== undefined && bytes.length !== expectedLength) throw new CryptoError('invalid_encoding')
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
