import { kdfRunner } from '@/core/kdf/kdfRunner';
import { CryptoError } from '@/vault/crypto/cryptoError';
import { fromBase64Url, utf8Encode, wipe } from '@/vault/crypto/encoding';
import { derivationLabels } from '@/vault/crypto/labels';
import { initSodium } from '@/vault/crypto/sodium';
import { validateKdf } from './kdfParams';
import { keyedHashText } from './keyedHash';
export const SALT_BYTES = 16;
function saltBytes(salt) {
    if (typeof salt === 'string')
        return fromBase64Url(salt, SALT_BYTES);
    if (!(salt instanceof Uint8Array) || salt.length !== SALT_BYTES)
        throw new CryptoError('invalid_kdf');
    return salt;
}
/**
 * Master password to master key and authentication key: one Argon2id run of 64 bytes, split in
 * halves. The password is taken as typed (no trimming, case kept) but in NFC, so composed and
 * decomposed forms of the same text derive the same keys.
 */
export async function deriveAccountKeys(password, salt, kdf, runner = kdfRunner) {
    await initSodium();
    const params = validateKdf(kdf);
    const saltCopy = saltBytes(salt);
    const passwordBytes = utf8Encode(password.normalize('NFC'));
    let output;
    let masterKey;
    let authKey;
    try {
        output = await runner.derive({
            password: passwordBytes,
            salt: saltCopy,
            opslimit: params.opslimit,
            memlimit: params.memlimit,
        });
        masterKey = output.slice(0, 32);
        authKey = output.slice(32, 64);
        const authHash = keyedHashText(derivationLabels.authHash, authKey);
        return { masterKey, authKey, authHash };
    }
    catch (error) {
        wipe(masterKey, authKey);
        throw error;
    }
    finally {
        wipe(passwordBytes, output);
    }
}
