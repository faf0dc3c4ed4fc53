import { CryptoError } from '@/vault/crypto/cryptoError'

/** Key-derivation parameters; always chosen by the server, never invented by the client. */
export interface KdfParams {
  algorithm: 'argon2id13'
  opslimit: number
  memlimit: number
}

export const KDF_LIMITS = {
  opslimitMin: 1,
  opslimitMax: 10,
  memlimitMin: 8 * 1024 * 1024,
  memlimitMax: 1024 * 1024 * 1024,
  memlimitStep: 1024,
} as const

/** Returns a clean copy of a valid record; anything else is `invalid_kdf` before any work is done. */
export function validateKdf(kdf: unknown): KdfParams {
  if (typeof kdf !== 'object' || kdf === null) throw new CryptoError('invalid_kdf')
  const { algorithm, opslimit, memlimit } = kdf as Record<string, unknown>
  const valid =
    algorithm === 'argon2id13' &&
    Number.isInteger(opslimit) &&
    (opslimit as number) >= KDF_LIMITS.opslimitMin &&
    (opslimit as number) <= KDF_LIMITS.opslimitMax &&
    Number.isInteger(memlimit) &&
    (memlimit as number) >= KDF_LIMITS.memlimitMin &&
    (memlimit as number) <= KDF_LIMITS.memlimitMax &&
    (memlimit as number) % KDF_LIMITS.memlimitStep === 0
  if (!valid) throw new CryptoError('invalid_kdf')
  return { algorithm, opslimit: opslimit as number, memlimit: memlimit as number }
}
