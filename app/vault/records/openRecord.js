import { CryptoError } from '@/vault/crypto/cryptoError';
import { utf8Decode } from '@/vault/crypto/encoding';
import { openEnvelope } from '@/vault/crypto/envelope';
/** Opens an envelope holding a JSON record and returns its text; bad UTF-8 counts as a failed decryption. */
export function openRecordText(key, envelope, label) {
    const plaintext = openEnvelope(key, envelope, label);
    try {
        return utf8Decode(plaintext);
    }
    catch {
        throw new CryptoError('decrypt_failed');
    }
}
