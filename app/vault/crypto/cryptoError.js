export const cryptoErrorMessages = {
    decrypt_failed: 'Dieser Eintrag konnte nicht entschlüsselt werden.',
    unsupported_version: 'Dieser Eintrag stammt aus einer neueren Version von Coffermaster.',
    public_key_mismatch: 'Der Schlüssel passt nicht zu deinem Konto.',
    invalid_mnemonic: 'Der Wiederherstellungsschlüssel ist ungültig. Prüfe Wörter und Reihenfolge.',
    invalid_encoding: 'Die Daten haben ein ungültiges Format.',
    invalid_payload: 'Die Daten haben ein ungültiges Format.',
    invalid_kdf: 'Die Schlüsselableitung wurde mit ungültigen Parametern angefordert.',
    invalid_key: 'Der Schlüssel hat eine ungültige Länge.',
};
export class CryptoError extends Error {
    constructor(code, message) {
        super(message ?? cryptoErrorMessages[code]);
        Object.defineProperty(this, "name", {
            enumerable: true,
            configurable: true,
            writable: true,
            value: 'CryptoError'
        });
        Object.defineProperty(this, "code", {
            enumerable: true,
            configurable: true,
            writable: true,
            value: void 0
        });
        this.code = code;
    }
}
export function isCryptoError(error, code) {
    return error instanceof CryptoError && (code === undefined || error.code === code);
}
