import { CryptoError } from '@/vault/crypto/cryptoError';
import { wipe } from '@/vault/crypto/encoding';
import { openEnvelope, sealEnvelope } from '@/vault/crypto/envelope';
import { envelopeLabels } from '@/vault/crypto/labels';
import { RECOVERY_ENTROPY_BYTES } from './recoveryWords';
export function sealRecoveryEntropy(masterKey, entropy) {
    return sealEnvelope(masterKey, entropy, envelopeLabels.recoveryKeyMaster);
}
/** The 16 bytes behind the recovery words, as stored for showing them again. */
export function openRecoveryEntropy(masterKey, envelope) {
    const entropy = openEnvelope(masterKey, envelope, envelopeLabels.recoveryKeyMaster);
    if (entropy.length !== RECOVERY_ENTROPY_BYTES) {
        wipe(entropy);
        throw new CryptoError('decrypt_failed');
    }
    return entropy;
}
