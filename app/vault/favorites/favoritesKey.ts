import { derivationLabels } from '@/vault/crypto/labels'
import { keyedHash } from '@/vault/keys/keyedHash'

/** The key of the user's private favorites record; follows from the private key alone. */
export function deriveFavoritesKey(privateKey: Uint8Array): Uint8Array {
  return keyedHash(derivationLabels.favoritesKey, privateKey)
}
