import { CryptoError } from './cryptoError'
import { toBase64Url, wipe } from './encoding'
import { openEnvelope, sealEnvelope, type Envelope } from './envelope'
import { envelopeLabels } from './labels'
import { requireSodium } from './sodium'

export const PRIVATE_KEY_BYTES = 32

export interface AccountKeyPair {
  publicKey: Uint8Array
  privateKey: Uint8Array
}

export function generateKeyPair(): AccountKeyPair {
  const pair = requireSodium().crypto_box_keypair()
  return { publicKey: pair.publicKey, privateKey: pair.privateKey }
}

export function publicKeyOf(privateKey: Uint8Array): Uint8Array {
  return requireSodium().crypto_scalarmult_base(privateKey)
}

/** A private key that opens but belongs to another account is caught here. */
export function assertPublicKey(privateKey: Uint8Array, expectedPublicKey: string): void {
  if (toBase64Url(publicKeyOf(privateKey)) !== expectedPublicKey) throw new CryptoError('public_key_mismatch')
}

export function sealPrivateKeyForMaster(masterKey: Uint8Array, privateKey: Uint8Array): Envelope {
  return sealEnvelope(masterKey, privateKey, envelopeLabels.privateKeyMaster)
}

export function sealPrivateKeyForRecovery(recoveryKey: Uint8Array, privateKey: Uint8Array): Envelope {
  return sealEnvelope(recoveryKey, privateKey, envelopeLabels.privateKeyRecovery)
}

function openPrivateKey(key: Uint8Array, envelope: unknown, label: string, publicKey: string): Uint8Array {
  const privateKey = openEnvelope(key, envelope, label)
  if (privateKey.length !== PRIVATE_KEY_BYTES) {
    wipe(privateKey)
    throw new CryptoError('decrypt_failed')
  }
  try {
    assertPublicKey(privateKey, publicKey)
  } catch (error) {
    wipe(privateKey)
    throw error
  }
  return privateKey
}

export function openPrivateKeyWithMaster(masterKey: Uint8Array, envelope: unknown, publicKey: string): Uint8Array {
  return openPrivateKey(masterKey, envelope, envelopeLabels.privateKeyMaster, publicKey)
}

export function openPrivateKeyWithRecovery(recoveryKey: Uint8Array, envelope: unknown, publicKey: string): Uint8Array {
  return openPrivateKey(recoveryKey, envelope, envelopeLabels.privateKeyRecovery, publicKey)
}
