/** Additional data of every envelope; never stored, always recomputed from where the envelope sits. */
export const envelopeLabels = {
    privateKeyMaster: 'cm|v1|private-key|master',
    privateKeyRecovery: 'cm|v1|private-key|recovery',
    recoveryKeyMaster: 'cm|v1|recovery-key|master',
    collection: (collectionId) => `cm|v1|collection|${collectionId}`,
    item: (itemId, collectionId) => `cm|v1|item|${itemId}|${collectionId}`,
    favorites: (userId) => `cm|v1|favorites|${userId}`,
};
/** Messages of the keyed BLAKE2b hashes; the secret is always the hash key. */
export const derivationLabels = {
    authHash: 'cm|v1|auth-hash',
    recoveryKey: 'cm|v1|recovery-key',
    recoveryAuth: 'cm|v1|recovery-auth',
    favoritesKey: 'cm|v1|favorites-key',
};
