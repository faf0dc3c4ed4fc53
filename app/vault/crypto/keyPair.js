import { CryptoError } from './cryptoError';
import { toBase64Url, wipe } from './encoding';
import { openEnvelope, sealEnvelope } from './envelope';
import { envelopeLabels } from './labels';
import { requireSodium } from './sodium';
export const PRIVATE_KEY_BYTES = 32;
export function generateKeyPair() {
    const pair = requireSodium().crypto_box_keypair();
    return { publicKey: pair.publicKey, privateKey: pair.privateKey };
}
export function publicKeyOf(privateKey) {
    return requireSodium().crypto_scalarmult_base(privateKey);
}
/** A private key that opens but belongs to another account is caught here. */
export function assertPublicKey(privateKey, expectedPublicKey) {
    if (toBase64Url(publicKeyOf(privateKey)) !== expectedPublicKey)
        throw new CryptoError('public_key_mismatch');
}
export function sealPrivateKeyForMaster(masterKey, privateKey) {
    return sealEnvelope(masterKey, privateKey, envelopeLabels.privateKeyMaster);
}
export function sealPrivateKeyForRecovery(recoveryKey, privateKey) {
    return sealEnvelope(recoveryKey, privateKey, envelopeLabels.privateKeyRecovery);
}
function openPrivateKey(key, envelope, label, publicKey) {
    const privateKey = openEnvelope(key, envelope, label);
    if (privateKey.length !== PRIVATE_KEY_BYTES) {
        wipe(privateKey);
        throw new CryptoError('decrypt_failed');
    }
    try {
        assertPublicKey(privateKey, publicKey);
    }
    catch (error) {
        wipe(privateKey);
        throw error;
    }
    return privateKey;
}
export function openPrivateKeyWithMaster(masterKey, envelope, publicKey) {
    return openPrivateKey(masterKey, envelope, envelopeLabels.privateKeyMaster, publicKey);
}
export function openPrivateKeyWithRecovery(recoveryKey, envelope, publicKey) {
    return openPrivateKey(recoveryKey, envelope, envelopeLabels.privateKeyRecovery, publicKey);
}
