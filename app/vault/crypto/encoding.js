import { CryptoError } from './cryptoError';
import { isSodiumReady, requireSodium } from './sodium';
const strictUtf8 = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });
const utf8 = new TextEncoder();
/** Overwrites every given non-empty byte array with zeros; absent ones are skipped. */
export function wipe(...buffers) {
    for (const buffer of buffers) {
        if (!buffer || buffer.length === 0)
            continue;
        // A failure path may run before the library has started; zeros must be written regardless.
        if (isSodiumReady())
            requireSodium().memzero(buffer);
        else
            buffer.fill(0);
    }
}
export function toBase64Url(bytes) {
    const sodium = requireSodium();
    return sodium.to_base64(bytes, sodium.base64_variants.URLSAFE_NO_PADDING);
}
const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_';
/** Six-bit values by character code; any other character gets 0x100, which the decoder collects. */
const sextets = new Uint16Array(256).fill(0x100);
for (let i = 0; i < alphabet.length; i++)
    sextets[alphabet.charCodeAt(i)] = i;
/**
 * Strict decoding of the URL-safe alphabet without padding: only A–Z, a–z, 0–9, "-" and "_", a length
 * that is not 1 modulo 4, and zero bits in the unused tail of the last character. That is exactly the
 * set of texts that re-encode to themselves, so every byte string has one accepted text. Decoded here
 * rather than by the crypto library's wrapper (decode plus re-encode), which costs several times the
 * decryption itself, and opening a vault decodes every envelope: one pass that decodes and collects
 * the invalid-character marks as it goes, instead of a separate check of the text first.
 */
export function fromBase64Url(text, expectedLength) {
    if (typeof text !== 'string' || text.length % 4 === 1)
        throw new CryptoError('invalid_encoding');
    // Characters above 0xff keep their high bits, so they count as invalid as well.
    const at = (index) => {
        const code = text.charCodeAt(index);
        return sextets[code & 0xff] | (code & 0xff00);
    };
    const tail = text.length % 4;
    const bytes = new Uint8Array((text.length * 3) >> 2);
    let invalid = 0;
    let out = 0;
    let index = 0;
    for (const end = text.length - tail; index < end; index += 4) {
        const first = at(index);
        const second = at(index + 1);
        const third = at(index + 2);
        const fourth = at(index + 3);
        invalid |= first | second | third | fourth;
        const value = (first << 18) | (second << 12) | (third << 6) | fourth;
        bytes[out++] = value >> 16;
        bytes[out++] = (value >> 8) & 0xff;
        bytes[out++] = value & 0xff;
    }
    if (tail === 2) {
        const first = at(index);
        const second = at(index + 1);
        invalid |= first | second | ((second & 0x0f) << 6);
        bytes[out] = (first << 2) | (second >> 4);
    }
    else if (tail === 3) {
        const first = at(index);
        const second = at(index + 1);
        const third = at(index + 2);
        invalid |= first | second | third | ((third & 0x03) << 6);
        const value = (first << 10) | (second << 4) | (third >> 2);
        bytes[out++] = value >> 8;
        bytes[out] = value & 0xff;
    }
    // Any mark (0x100 and above) or unused tail bits (shifted to 0x40 and above) reject the text.
    if (invalid > 0x3f)
        throw new CryptoError('invalid_encoding');
    if (expectedLength !== undefined && bytes.length !== expectedLength)
        throw new CryptoError('invalid_encoding');
    return bytes;
}
export function utf8Encode(text) {
    return utf8.encode(text);
}
/** Fails with a TypeError on any invalid UTF-8 sequence; decrypting callers turn that into `decrypt_failed`. */
export function utf8Decode(bytes) {
    return strictUtf8.decode(bytes);
}
export function toHex(bytes) {
    return requireSodium().to_hex(bytes);
}
