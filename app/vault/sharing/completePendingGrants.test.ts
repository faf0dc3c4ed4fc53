import { beforeAll, describe, expect, it, vi } from 'vitest'
import { ApiError } from '@/core/api/apiError'
import type { PendingGrant } from '@/core/api/endpoints/wireTypes'
import { initSodium } from '@/vault/crypto/sodium'
import { KeyRing } from '@/vault/keys/keyRing'
import { collectionFor, openRing, strangerPublicKey, userId } from '@/vault/store/testing/vaultFixtures'
import { decryptCollection } from '@/vault/store/views'
import { completePendingGrants } from './completePendingGrants'

beforeAll(async () => {
  await initSodium()
})

describe('completing pending grants', () => {
  it('sends only the grants this owner may send and skips the rest with a reason', async () => {
    const ring = new KeyRing()
    const publicKey = openRing(ring)
    const owned = collectionFor(publicKey, 'Team')
    const readOnly = collectionFor(publicKey, 'Lesen')
    const views = new Map(
      [decryptCollection(owned.resource({ key_version: 1 }), ring), decryptCollection(readOnly.resource({ my_role: 'reader' }), ring)].map((v) => [v.id, v]),
    )
    const confirmed = strangerPublicKey()
    const grant = (changes: Partial<PendingGrant>): PendingGrant => ({ collection_id: owned.id, user_id: 'u-new', key_version: 1, public_key: strangerPublicKey(), ...changes })
    const grants = [
      grant({ user_id: 'u-ok' }),
      grant({ collection_id: readOnly.id }),
      grant({ user_id: userId }),
      grant({ key_version: 0 }),
      grant({ user_id: 'u-verified', public_key: strangerPublicKey() }),
      grant({ user_id: 'u-verified-same', public_key: confirmed }),
      grant({ public_key: 'kurz' }),
      grant({ user_id: 'u-taken' }),
    ]
    const grantKey = vi.fn(async (_c: string, user: string) => {
      if (user === 'u-taken') throw new ApiError({ code: 'grant_not_pending', status: 409, message: 'm' })
    })
    const verifiedKeys = new Map([
      ['u-verified', { user_id: 'u-verified', public_key: confirmed, confirmed_at: '' }],
      ['u-verified-same', { user_id: 'u-verified-same', public_key: confirmed, confirmed_at: '' }],
    ])
    const outcome = await completePendingGrants(grants, { api: { grantKey }, keyRing: ring, collectionById: (id) => views.get(id), verifiedKeys })
    expect(outcome.granted.map((g) => g.user_id)).toEqual(['u-ok', 'u-verified-same'])
    expect(outcome.skipped.map((s) => s.reason)).toEqual(['not_active_owner', 'self', 'key_version', 'verified_key_changed', 'invalid_public_key', 'grant_not_pending'])

    grantKey.mockRejectedValueOnce(new ApiError({ code: 'server_error', status: 500, message: 'm' }))
    await expect(completePendingGrants([grant({})], { api: { grantKey }, keyRing: ring, collectionById: (id) => views.get(id), verifiedKeys })).rejects.toMatchObject({ code: 'server_error' })
  })
})
