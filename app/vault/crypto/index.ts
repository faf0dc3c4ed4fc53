export { initSodium, isSodiumReady, requireSodium, type SodiumLibrary } from './sodium'
export { CryptoError, cryptoErrorMessages, isCryptoError, type CryptoErrorCode } from './cryptoError'
export { fromBase64Url, toBase64Url, toHex, utf8Decode, utf8Encode, wipe } from './encoding'
export { isUuid, newUuid, normalizeEmail } from './ids'
export { derivationLabels, envelopeLabels } from './labels'
export {
  generateSymmetricKey,
  openEnvelope,
  sealEnvelope,
  NONCE_BYTES,
  SYMMETRIC_KEY_BYTES,
  TAG_BYTES,
  type Envelope,
} from './envelope'
export {
  assertPublicKey,
  generateKeyPair,
  openPrivateKeyWithMaster,
  openPrivateKeyWithRecovery,
  publicKeyOf,
  sealPrivateKeyForMaster,
  sealPrivateKeyForRecovery,
  PRIVATE_KEY_BYTES,
  type AccountKeyPair,
} from './keyPair'
export { unwrapKey, wrapKeyForRecipient, PUBLIC_KEY_BYTES, WRAPPED_KEY_BYTES, type WrappedKey } from './wrappedKey'
