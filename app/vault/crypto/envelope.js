import { CryptoError } from './cryptoError';
import { fromBase64Url, toBase64Url, utf8Encode } from './encoding';
import { requireSodium } from './sodium';
export const SYMMETRIC_KEY_BYTES = 32;
export const NONCE_BYTES = 24;
export const TAG_BYTES = 16;
const labelScratch = new Uint8Array(512);
/**
 * The label's UTF-8 bytes for one library call. Labels are ASCII ids in practice; for them this is
 * a view into one reusable buffer, which the library copies before it returns, instead of a new
 * encoder result per envelope (opening a vault encodes a label per entry). Valid only until the
 * next call.
 */
function labelBytes(label) {
    if (label.length > labelScratch.length)
        return utf8Encode(label);
    for (let i = 0; i < label.length; i++) {
        const code = label.charCodeAt(i);
        if (code > 0x7f)
            return utf8Encode(label);
        labelScratch[i] = code;
    }
    return labelScratch.subarray(0, label.length);
}
function assertSymmetricKey(key) {
    if (!(key instanceof Uint8Array) || key.length !== SYMMETRIC_KEY_BYTES)
        throw new CryptoError('invalid_key');
}
export function generateSymmetricKey() {
    return requireSodium().crypto_aead_xchacha20poly1305_ietf_keygen();
}
export function sealEnvelope(key, plaintext, label) {
    assertSymmetricKey(key);
    const sodium = requireSodium();
    const nonce = sodium.randombytes_buf(NONCE_BYTES);
    const message = typeof plaintext === 'string' ? utf8Encode(plaintext) : plaintext;
    try {
        const ciphertext = sodium.crypto_aead_xchacha20poly1305_ietf_encrypt(message, labelBytes(label), null, nonce, key);
        return { v: 1, n: toBase64Url(nonce), c: toBase64Url(ciphertext) };
    }
    finally {
        // The encoded copy of a text plaintext is ours; the caller's bytes stay the caller's.
        if (message !== plaintext)
            sodium.memzero(message);
    }
}
function decodeForOpening(text, expectedLength) {
    try {
        return fromBase64Url(text, expectedLength);
    }
    catch {
        throw new CryptoError('decrypt_failed');
    }
}
/** Checks run in a fixed order so that every malformed envelope fails the same way everywhere. */
export function openEnvelope(key, envelope, label) {
    assertSymmetricKey(key);
    if (typeof envelope !== 'object' || envelope === null)
        throw new CryptoError('decrypt_failed');
    const { v, n, c } = envelope;
    if (typeof v !== 'number' || !Number.isInteger(v))
        throw new CryptoError('decrypt_failed');
    if (v !== 1)
        throw new CryptoError('unsupported_version');
    if (typeof n !== 'string' || typeof c !== 'string')
        throw new CryptoError('decrypt_failed');
    const nonce = decodeForOpening(n, NONCE_BYTES);
    const ciphertext = decodeForOpening(c);
    if (ciphertext.length < TAG_BYTES)
        throw new CryptoError('decrypt_failed');
    try {
        return requireSodium().crypto_aead_xchacha20poly1305_ietf_decrypt(null, ciphertext, labelBytes(label), nonce, key);
    }
    catch {
        throw new CryptoError('decrypt_failed');
    }
}
