import { CryptoError } from '@/vault/crypto/cryptoError'
import { utf8Decode, utf8Encode, wipe } from '@/vault/crypto/encoding'
import { openEnvelope, sealEnvelope, type Envelope } from '@/vault/crypto/envelope'
import { isUuid } from '@/vault/crypto/ids'
import { envelopeLabels } from '@/vault/crypto/labels'
import { requireSodium } from '@/vault/crypto/sodium'
import { isPlainObject } from '@/vault/records/recordJson'

/** Padding block: the sealed size tells nobody how many favorites there are, below 1024 bytes of ids. */
export const FAVORITES_BLOCK_BYTES = 1024

export interface FavoritesRecord {
  v: 1
  item_ids: string[]
}

/** Unique ids in plain code-unit order (byte order for lower-case UUIDs). */
function canonicalIds(ids: Iterable<string>): string[] {
  return [...new Set(ids)].sort()
}

export function buildFavoritesRecord(ids: Iterable<string>): FavoritesRecord {
  return { v: 1, item_ids: canonicalIds(ids) }
}

export function sealFavorites(favoritesKey: Uint8Array, ids: Iterable<string>, userId: string): Envelope {
  const text = utf8Encode(JSON.stringify(buildFavoritesRecord(ids)))
  const padded = requireSodium().pad(text, FAVORITES_BLOCK_BYTES)
  try {
    return sealEnvelope(favoritesKey, padded, envelopeLabels.favorites(userId))
  } finally {
    wipe(text, padded)
  }
}

/** The favorite ids of a sealed record; strict, for callers that want to know why a record is unreadable. */
export function openFavorites(favoritesKey: Uint8Array, envelope: unknown, userId: string): string[] {
  let parsed: unknown
  try {
    const padded = openEnvelope(favoritesKey, envelope, envelopeLabels.favorites(userId))
    parsed = JSON.parse(utf8Decode(requireSodium().unpad(padded, FAVORITES_BLOCK_BYTES)))
  } catch (error) {
    if (error instanceof CryptoError && error.code !== 'decrypt_failed') throw error
    throw new CryptoError('decrypt_failed')
  }
  if (!isPlainObject(parsed)) throw new CryptoError('invalid_payload')
  if (parsed.v !== 1) throw new CryptoError('unsupported_version')
  if (!Array.isArray(parsed.item_ids)) throw new CryptoError('invalid_payload')
  return canonicalIds(parsed.item_ids.filter(isUuid))
}
