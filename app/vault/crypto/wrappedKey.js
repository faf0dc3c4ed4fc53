import { CryptoError } from './cryptoError';
import { fromBase64Url, toBase64Url, wipe } from './encoding';
import { SYMMETRIC_KEY_BYTES } from './envelope';
import { requireSodium } from './sodium';
export const PUBLIC_KEY_BYTES = 32;
export const WRAPPED_KEY_BYTES = 80;
export function wrapKeyForRecipient(key, recipientPublicKey) {
    const publicKey = fromBase64Url(recipientPublicKey, PUBLIC_KEY_BYTES);
    const sealed = requireSodium().crypto_box_seal(key, publicKey);
    return { v: 1, c: toBase64Url(sealed) };
}
export function unwrapKey(wrapped, ownPublicKey, ownPrivateKey) {
    if (typeof wrapped !== 'object' || wrapped === null)
        throw new CryptoError('decrypt_failed');
    const { v, c } = wrapped;
    if (typeof v !== 'number')
        throw new CryptoError('decrypt_failed');
    if (v !== 1)
        throw new CryptoError('unsupported_version');
    if (typeof c !== 'string')
        throw new CryptoError('decrypt_failed');
    let sealed;
    try {
        sealed = fromBase64Url(c, WRAPPED_KEY_BYTES);
    }
    catch {
        throw new CryptoError('decrypt_failed');
    }
    let key;
    try {
        key = requireSodium().crypto_box_seal_open(sealed, ownPublicKey, ownPrivateKey);
    }
    catch {
        throw new CryptoError('decrypt_failed');
    }
    if (key.length !== SYMMETRIC_KEY_BYTES) {
        wipe(key);
        throw new CryptoError('decrypt_failed');
    }
    return key;
}
