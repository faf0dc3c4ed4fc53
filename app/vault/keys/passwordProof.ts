import { wipe } from '@/vault/crypto/encoding'
import { openPrivateKeyWithMaster } from '@/vault/crypto/keyPair'
import type { AccountKeyRecord } from './accountKeyRecord'
import { deriveAccountKeys } from './deriveAccountKeys'
import { openRecoveryEntropy } from './recoveryEntropy'
import { recoveryWordsFromEntropy } from './recoveryWords'
import { asWrongPassword } from './wrongPassword'

/** Re-authentication: the auth hash to send as `current_auth_hash`, once the password opened the private key. */
export async function proveMasterPassword(account: AccountKeyRecord, password: string): Promise<string> {
  const keys = await deriveAccountKeys(password, account.salt, account.kdf)
  try {
    const privateKey = asWrongPassword(() =>
      openPrivateKeyWithMaster(keys.masterKey, account.encrypted_private_key, account.public_key),
    )
    wipe(privateKey)
    return keys.authHash
  } finally {
    wipe(keys.masterKey, keys.authKey)
  }
}

/** The 12 recovery words again, for a user who proves the master password. */
export async function revealRecoveryWords(account: AccountKeyRecord, password: string): Promise<string[]> {
  const keys = await deriveAccountKeys(password, account.salt, account.kdf)
  let entropy: Uint8Array | undefined
  try {
    const privateKey = asWrongPassword(() =>
      openPrivateKeyWithMaster(keys.masterKey, account.encrypted_private_key, account.public_key),
    )
    wipe(privateKey)
    entropy = asWrongPassword(() => openRecoveryEntropy(keys.masterKey, account.encrypted_recovery_key))
    return recoveryWordsFromEntropy(entropy)
  } finally {
    wipe(keys.masterKey, keys.authKey, entropy)
  }
}
