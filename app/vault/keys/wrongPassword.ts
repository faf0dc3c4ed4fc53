import { isCryptoError } from '@/vault/crypto/cryptoError'
import { WrongPasswordError } from '@/vault/errors/appError'

/** Runs a step that opens something with a password-derived key; a failed open means a wrong password. */
export function asWrongPassword<T>(step: () => T, message?: string): T {
  try {
    return step()
  } catch (error) {
    if (isCryptoError(error, 'decrypt_failed')) throw new WrongPasswordError(message)
    throw error
  }
}
