export type { AccountKeyRecord } from './accountKeyRecord'
export {
  beginRecovery,
  buildRecoveryCompletion,
  type RecoveryCompletion,
  type RecoveryCompletionRequest,
  type RecoveryStart,
  type RecoveryStartRequest,
  type RecoveryStartResponse,
} from './accountRecovery'
export { deriveAccountKeys, SALT_BYTES, type AccountKeys } from './deriveAccountKeys'
export { KDF_LIMITS, validateKdf, type KdfParams } from './kdfParams'
export { KeyRing, keyRing, type CollectionKeyEntry, type Identity } from './keyRing'
export { buildPasswordChange, wrongCurrentPassword, type PasswordChange, type PasswordChangeRequest } from './passwordChange'
export { proveMasterPassword, revealRecoveryWords } from './passwordProof'
export { openRecoveryEntropy, sealRecoveryEntropy } from './recoveryEntropy'
export {
  newRecoveryWords,
  parseRecoveryWords,
  recoveryKeysFromEntropy,
  recoveryWordsFromEntropy,
  RECOVERY_ENTROPY_BYTES,
  RECOVERY_WORD_COUNT,
  type RecoveryKeys,
  type RecoveryWords,
} from './recoveryWords'
export {
  buildRegistration,
  wipeRegistrationSecrets,
  type Registration,
  type RegistrationBundle,
  type RegistrationInput,
  type RegistrationSecrets,
} from './registration'
export { exportUnlockKey, masterKeyFromUnlockKey, openKeyRingWithMasterKey } from './unlockKeys'
export { asWrongPassword } from './wrongPassword'
