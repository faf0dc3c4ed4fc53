import { toBase64Url, wipe } from '@/vault/crypto/encoding';
import { generateSymmetricKey } from '@/vault/crypto/envelope';
import { newUuid, normalizeEmail } from '@/vault/crypto/ids';
import { generateKeyPair, sealPrivateKeyForMaster, sealPrivateKeyForRecovery, } from '@/vault/crypto/keyPair';
import { initSodium } from '@/vault/crypto/sodium';
import { wrapKeyForRecipient } from '@/vault/crypto/wrappedKey';
import { buildCollectionMetadata, DEFAULT_COLLECTION_COLOR, PERSONAL_COLLECTION_NAME, sealCollectionMetadata, } from '@/vault/collections/collectionMetadata';
import { deriveAccountKeys, SALT_BYTES } from './deriveAccountKeys';
import { validateKdf } from './kdfParams';
import { sealRecoveryEntropy } from './recoveryEntropy';
import { newRecoveryWords, recoveryKeysFromEntropy } from './recoveryWords';
/** A complete new account, built locally; nothing is sent. */
export async function buildRegistration(input) {
    const sodium = await initSodium();
    const kdf = validateKdf(input.kdf);
    const salt = sodium.randombytes_buf(SALT_BYTES);
    const keys = await deriveAccountKeys(input.password, salt, kdf);
    let pair;
    let entropy;
    let recoveryKey;
    let collectionKey;
    try {
        pair = generateKeyPair();
        const recovery = await newRecoveryWords();
        entropy = recovery.entropy;
        const recoveryKeys = await recoveryKeysFromEntropy(entropy);
        recoveryKey = recoveryKeys.recoveryKey;
        const collectionId = newUuid();
        collectionKey = generateSymmetricKey();
        const metadata = buildCollectionMetadata(PERSONAL_COLLECTION_NAME, DEFAULT_COLLECTION_COLOR);
        const publicKeyText = toBase64Url(pair.publicKey);
        const bundle = {
            name: input.name.trim(),
            ...(input.email !== undefined ? { email: normalizeEmail(input.email) } : {}),
            kdf: { ...kdf },
            salt: toBase64Url(salt),
            auth_hash: keys.authHash,
            public_key: publicKeyText,
            encrypted_private_key: sealPrivateKeyForMaster(keys.masterKey, pair.privateKey),
            recovery_encrypted_private_key: sealPrivateKeyForRecovery(recoveryKey, pair.privateKey),
            encrypted_recovery_key: sealRecoveryEntropy(keys.masterKey, entropy),
            recovery_auth_hash: recoveryKeys.recoveryAuthHash,
            private_collection: {
                id: collectionId,
                encrypted_metadata: sealCollectionMetadata(collectionKey, metadata, collectionId),
                wrapped_key: wrapKeyForRecipient(collectionKey, publicKeyText),
            },
            device_name: input.deviceName,
        };
        const secrets = {
            masterKey: keys.masterKey,
            privateKey: pair.privateKey,
            publicKey: pair.publicKey,
            privateCollection: { id: collectionId, key: collectionKey },
        };
        return { bundle, words: recovery.words, mnemonic: recovery.mnemonic, secrets };
    }
    catch (error) {
        wipe(keys.masterKey, pair?.privateKey, collectionKey);
        throw error;
    }
    finally {
        // The words for display are all that is left of the entropy; the bundle holds it sealed.
        wipe(keys.authKey, recoveryKey, entropy);
    }
}
export function wipeRegistrationSecrets(secrets) {
    wipe(secrets.masterKey, secrets.privateKey, secrets.privateCollection.key);
}
