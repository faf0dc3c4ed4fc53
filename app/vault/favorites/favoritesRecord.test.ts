import { beforeAll, describe, expect, it } from 'vitest'
import { generateSymmetricKey, sealEnvelope } from '../crypto/envelope'
import { utf8Encode } from '../crypto/encoding'
import { newUuid } from '../crypto/ids'
import { envelopeLabels } from '../crypto/labels'
import { initSodium, requireSodium } from '../crypto/sodium'
import { errorCodeOf } from '../testing/errorCode'
import { applyFavoritesResource, emptyFavorites } from './applyFavoritesResource'
import { openFavorites, sealFavorites } from './favoritesRecord'

const userId = '0b7c6a52-8f1e-4d2a-9c4b-2f8e1a6d3c90'
const a = '00000000-0000-4000-8000-00000000000a'
const b = '00000000-0000-4000-8000-00000000000b'
let key: Uint8Array

beforeAll(async () => {
  await initSodium()
  key = generateSymmetricKey()
})

/** Seals any plaintext the way a foreign or broken writer might have. */
function sealedText(text: string, pad = true) {
  const bytes = utf8Encode(text)
  return sealEnvelope(key, pad ? requireSodium().pad(bytes, 1024) : bytes, envelopeLabels.favorites(userId))
}

describe('favorites record', () => {
  it('seals 0, 1 and 20 favorites to the same length and reads them back sorted and unique', () => {
    const twenty = Array.from({ length: 20 }, () => newUuid())
    const lengths = [[], [a], twenty].map((ids) => sealFavorites(key, ids, userId).c.length)
    expect(new Set(lengths).size).toBe(1)
    expect(lengths[0]).toBe(Math.ceil(((1024 + 16) * 4) / 3))
    expect(openFavorites(key, sealFavorites(key, [b, a, b], userId), userId)).toEqual([a, b])
    expect(openFavorites(key, sealFavorites(key, twenty, userId), userId)).toEqual([...twenty].sort())
  })

  it('gains a whole block when the text fills one exactly', () => {
    const filler = 'x'.repeat(1024 - '{"v":1,"item_ids":[],"f":""}'.length)
    const envelope = sealedText(`{"v":1,"item_ids":[],"f":"${filler}"}`)
    expect(envelope.c.length).toBe(Math.ceil(((2048 + 16) * 4) / 3))
  })

  it('keeps only lower-case UUID texts', () => {
    const envelope = sealedText(JSON.stringify({ v: 1, item_ids: [b, a.toUpperCase(), 'kein-uuid', 5, a] }))
    expect(openFavorites(key, envelope, userId)).toEqual([a, b])
  })

  it.each([
    ['no padding', '{"v":1,"item_ids":[]}', false, 'decrypt_failed'],
    ['text that is not JSON', '{"v":1,', true, 'decrypt_failed'],
    ['a list', '[]', true, 'invalid_payload'],
    ['v 2', '{"v":2,"item_ids":[]}', true, 'unsupported_version'],
    ['v as text', '{"v":"1","item_ids":[]}', true, 'unsupported_version'],
    ['item_ids not a list', '{"v":1,"item_ids":{}}', true, 'invalid_payload'],
  ])('refuses %s with %s', (_, text, pad, code) => {
    expect(errorCodeOf(() => openFavorites(key, sealedText(text, pad), userId))).toBe(code)
  })

  it('opens only for its user', () => {
    expect(errorCodeOf(() => openFavorites(key, sealFavorites(key, [a], userId), a))).toBe('decrypt_failed')
  })
})

describe('applying a favorites resource', () => {
  it('reads a new revision, skips the same one, and empties on null', () => {
    const applied = applyFavoritesResource(emptyFavorites, { revision: 3, encrypted_favorites: sealFavorites(key, [a], userId) }, key, userId)
    expect(applied).toEqual({ ids: [a], revision: 3 })
    const same = applyFavoritesResource(applied, { revision: 3, encrypted_favorites: { v: 1, n: 'broken', c: '' } }, key, userId)
    expect(same).toBe(applied)
    expect(applyFavoritesResource(applied, null, key, userId)).toEqual({ ids: [], revision: null })
  })

  it('swallows an unreadable record as no favorites but records its revision', () => {
    const newer = { revision: 4, encrypted_favorites: sealedText('{"v":2,"item_ids":["x"]}') }
    expect(applyFavoritesResource({ ids: [a], revision: 3 }, newer, key, userId)).toEqual({ ids: [], revision: 4 })
  })
})
