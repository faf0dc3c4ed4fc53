import type { Envelope } from '@/vault/crypto/envelope'
import type { KdfParams } from './kdfParams'

/** The members of the account resource that belong to the key hierarchy. */
export interface AccountKeyRecord {
  id: string
  salt: string
  kdf: KdfParams
  public_key: string
  encrypted_private_key: Envelope
  encrypted_recovery_key: Envelope
}
