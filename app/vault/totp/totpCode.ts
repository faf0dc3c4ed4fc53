import type { TotpAlgorithm, TotpSecret } from '@/vault/records/entryRecord'
import { decodeBase32 } from './base32'

export interface TotpCode {
  code: string
  secondsRemaining: number
}

const hashNames: Record<TotpAlgorithm, string> = { SHA1: 'SHA-1', SHA256: 'SHA-256', SHA512: 'SHA-512' }

/** RFC 4226 dynamic truncation of an HMAC to `digits` decimal digits. */
export function truncate(hmac: Uint8Array, digits: number): string {
  const offset = hmac[hmac.length - 1]! & 0x0f
  const value =
    ((hmac[offset]! & 0x7f) << 24) | (hmac[offset + 1]! << 16) | (hmac[offset + 2]! << 8) | hmac[offset + 3]!
  return String(value % 10 ** digits).padStart(digits, '0')
}

function counterBytes(counter: number): Uint8Array<ArrayBuffer> {
  const bytes = new Uint8Array(8)
  new DataView(bytes.buffer).setBigUint64(0, BigInt(counter), false)
  return bytes
}

/**
 * The time-based one-time code (RFC 6238) for a moment, signed with the page's own HMAC facility.
 * Any failure (bad secret, signing refused) rejects; the caller then shows no code.
 */
export async function computeTotp(
  totp: Pick<TotpSecret, 'secret' | 'algorithm' | 'digits' | 'period'>,
  nowMs: number,
  subtle: SubtleCrypto = globalThis.crypto.subtle,
): Promise<TotpCode> {
  const key = decodeBase32(totp.secret)
  const seconds = Math.floor(nowMs / 1000)
  const counter = Math.floor(seconds / totp.period)
  const hmacKey = await subtle.importKey('raw', key, { name: 'HMAC', hash: hashNames[totp.algorithm] }, false, ['sign'])
  key.fill(0)
  const signature = new Uint8Array(await subtle.sign('HMAC', hmacKey, counterBytes(counter)))
  return { code: truncate(signature, totp.digits), secondsRemaining: totp.period - (seconds % totp.period) }
}

/** Two groups for reading aloud: "123 456", "1234 5678". */
export function groupTotpCode(code: string): [string, string] {
  const split = Math.ceil(code.length / 2)
  return [code.slice(0, split), code.slice(split)]
}
