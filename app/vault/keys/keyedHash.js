import { toBase64Url, utf8Encode, wipe } from '@/vault/crypto/encoding';
import { requireSodium } from '@/vault/crypto/sodium';
/** BLAKE2b with a 32-byte output: the label is the message, the secret is the hash key. */
export function keyedHash(label, secret) {
    return requireSodium().crypto_generichash(32, utf8Encode(label), secret);
}
/** The same hash as base64url text, for the hashes the server checks; the raw hash is wiped. */
export function keyedHashText(label, secret) {
    const hash = keyedHash(label, secret);
    try {
        return toBase64Url(hash);
    }
    finally {
        wipe(hash);
    }
}
