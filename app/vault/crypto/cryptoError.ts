export type CryptoErrorCode =
  | 'decrypt_failed'
  | 'unsupported_version'
  | 'public_key_mismatch'
  | 'invalid_mnemonic'
  | 'invalid_encoding'
  | 'invalid_payload'
  | 'invalid_kdf'
  | 'invalid_key'

export const cryptoErrorMessages: Readonly<Record<CryptoErrorCode, string>> = {
  decrypt_failed: 'Dieser Eintrag konnte nicht entschlüsselt werden.',
  unsupported_version: 'Dieser Eintrag stammt aus einer neueren Version von Coffermaster.',
  public_key_mismatch: 'Der Schlüssel passt nicht zu deinem Konto.',
  invalid_mnemonic: 'Der Wiederherstellungsschlüssel ist ungültig. Prüfe Wörter und Reihenfolge.',
  invalid_encoding: 'Die Daten haben ein ungültiges Format.',
  invalid_payload: 'Die Daten haben ein ungültiges Format.',
  invalid_kdf: 'Die Schlüsselableitung wurde mit ungültigen Parametern angefordert.',
  invalid_key: 'Der Schlüssel hat eine ungültige Länge.',
}

export class CryptoError extends Error {
  override readonly name = 'CryptoError'
  readonly code: CryptoErrorCode

  constructor(code: CryptoErrorCode, message?: string) {
    super(message ?? cryptoErrorMessages[code])
    this.code = code
  }
}

export function isCryptoError(error: unknown, code?: CryptoErrorCode): error is CryptoError {
  return error instanceof CryptoError && (code === undefined || error.code === code)
}
