import type { AccountKeyRecord } from '@/vault/keys/accountKeyRecord'
import type { KdfParams } from '@/vault/keys/kdfParams'
import { buildRegistration, type Registration } from '@/vault/keys/registration'

/** The server's minimum parameters, so that derivations in tests take milliseconds. */
export const fastKdf: KdfParams = { algorithm: 'argon2id13', opslimit: 1, memlimit: 8 * 1024 * 1024 }

export const testAccountId = '3f2a1b0c-9d8e-4f70-a1b2-c3d4e5f60718'

/** A registered account as the server would hand it back, plus what registration produced. */
export async function registeredAccount(password = 'correct horse battery staple'): Promise<{
  account: AccountKeyRecord
  registration: Registration
  recoveryStore: { recovery_encrypted_private_key: Registration['bundle']['recovery_encrypted_private_key']; recovery_auth_hash: string }
}> {
  const registration = await buildRegistration({ name: 'Anna', password, kdf: fastKdf, deviceName: 'Chrome auf Linux' })
  const { bundle } = registration
  return {
    registration,
    account: {
      id: testAccountId,
      salt: bundle.salt,
      kdf: bundle.kdf,
      public_key: bundle.public_key,
      encrypted_private_key: bundle.encrypted_private_key,
      encrypted_recovery_key: bundle.encrypted_recovery_key,
    },
    recoveryStore: {
      recovery_encrypted_private_key: bundle.recovery_encrypted_private_key,
      recovery_auth_hash: bundle.recovery_auth_hash,
    },
  }
}
