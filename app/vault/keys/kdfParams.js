import { CryptoError } from '@/vault/crypto/cryptoError';
export const KDF_LIMITS = {
    opslimitMin: 1,
    opslimitMax: 10,
    memlimitMin: 8 * 1024 * 1024,
    memlimitMax: 1024 * 1024 * 1024,
    memlimitStep: 1024,
};
/** Returns a clean copy of a valid record; anything else is `invalid_kdf` before any work is done. */
export function validateKdf(kdf) {
    if (typeof kdf !== 'object' || kdf === null)
        throw new CryptoError('invalid_kdf');
    const { algorithm, opslimit, memlimit } = kdf;
    const valid = algorithm === 'argon2id13' &&
        Number.isInteger(opslimit) &&
        opslimit >= KDF_LIMITS.opslimitMin &&
        opslimit <= KDF_LIMITS.opslimitMax &&
        Number.isInteger(memlimit) &&
        memlimit >= KDF_LIMITS.memlimitMin &&
        memlimit <= KDF_LIMITS.memlimitMax &&
        memlimit % KDF_LIMITS.memlimitStep === 0;
    if (!valid)
        throw new CryptoError('invalid_kdf');
    return { algorithm, opslimit: opslimit, memlimit: memlimit };
}
