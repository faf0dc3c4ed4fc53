import { describe, expect, it } from 'vitest'
import type { Member } from '@/core/api/endpoints/wireTypes'
import { RotationBlockedError } from '@/vault/errors/appError'
import { unwrapKey } from '@/vault/crypto/wrappedKey'
import { generateKeyPair } from '@/vault/crypto/keyPair'
import { toBase64Url } from '@/vault/crypto/encoding'
import { createDevice } from '@/core/testing/deviceTestBed'
import { collectionFor, openRing, strangerPublicKey, syncAnswer, userId } from '@/vault/store/testing/vaultFixtures'
import { errorAnswer, routedFetch } from '@/vault/store/testing/routedFetch'
import { withStoreServices } from '@/core/storeServices'
import { useSharingStore } from './sharingStore'

async function ownerDevice(members: Member[] = []) {
  let answer = syncAnswer()
  let team!: ReturnType<typeof collectionFor>
  const server = routedFetch({
    'GET /sync': () => ({ body: answer }),
    'POST /collections/:id/members': () => ({ status: 201, body: {} }),
    'POST /collections/:id/rotate-key': () => ({ status: 204 }),
    'GET /collections/:id': () => ({ body: team.resource({ revision: 2 }) }),
    'POST /collections/:id/invitations': (r) =>
      r.body.email === 'bo@example.org'
        ? errorAnswer(409, 'user_exists', { user: { id: 'u-bo', name: 'Bo', public_key: 'k', secret: 'nie' } })
        : { status: 201, body: { id: 'i1', email: r.body.email, role: r.body.role, status: 'pending', expires_at: '', mail_sent: true } },
  })
  const device = await createDevice(server.fetch)
  const publicKey = openRing(device.services.keyRing)
  const personal = collectionFor(publicKey, 'Privat', { personal: true })
  team = collectionFor(publicKey, 'Team')
  answer = syncAnswer({ revision: 1, collections: [personal.resource({ is_personal: true }), team.resource({ members })] })
  await device.vault().syncNow()
  const sharing = withStoreServices(device.services, () => useSharingStore(device.pinia))
  return { sharing, team, personal, log: server.log }
}

describe('sharing a collection', () => {
  it('wraps the collection key to the new member and refuses to share the personal collection', async () => {
    const { sharing, team, personal, log } = await ownerDevice()
    const bo = generateKeyPair()
    await sharing.addMember(team.id, { id: 'u-bo', public_key: toBase64Url(bo.publicKey) }, 'editor')
    const sent = log.find((r) => r.method === 'POST' && r.path.endsWith('/members'))!
    expect([sent.body.user_id, sent.body.role, sent.body.key_version]).toEqual(['u-bo', 'editor', 1])
    expect(unwrapKey(sent.body.wrapped_key, bo.publicKey, bo.privateKey)).toEqual(team.key)
    await expect(sharing.addMember(personal.id, { id: 'u-bo', public_key: toBase64Url(bo.publicKey) }, 'reader')).rejects.toMatchObject({
      code: 'not_allowed',
      message: 'Die Collection „Privat“ lässt sich nicht teilen.',
    })
  })

  it('invites a person without an account, and yields the existing user for a known address', async () => {
    const { sharing, team } = await ownerDevice()
    await expect(sharing.invite(team.id, ' neu@example.org ', 'reader', '  ')).resolves.toMatchObject({ kind: 'invited', invitation: { id: 'i1' } })
    await expect(sharing.invite(team.id, 'bo@example.org', 'reader')).resolves.toEqual({ kind: 'existing_user', user: { id: 'u-bo', name: 'Bo', public_key: 'k' } })
  })

  it('knows a confirmed key and notices when it changed', async () => {
    const { sharing } = await ownerDevice()
    await sharing.confirmFingerprint('u-bo', 'key-1')
    expect([sharing.isConfirmed('u-bo', 'key-1'), sharing.keyChanged('u-bo', 'key-2'), sharing.keyChanged('u-cy', 'key-2')]).toEqual([true, true, false])
    await sharing.unconfirmFingerprint('u-bo')
    expect(sharing.isConfirmed('u-bo', 'key-1')).toBe(false)
  })

  it('refuses to renew the key while an active member shows a key other than the confirmed one', async () => {
    const member = (user_id: string, public_key: string, status: Member['status'] = 'active'): Member => ({ user_id, name: user_id, email: `${user_id}@example.org`, public_key, role: 'reader', status })
    const [boKey, cyKey] = [strangerPublicKey(), strangerPublicKey()]
    const { sharing, team, log } = await ownerDevice([member(userId, strangerPublicKey()), member('u-bo', boKey), member('u-cy', cyKey, 'pending')])
    // A pending member's changed key does not matter: the renewal wraps nothing to it.
    await sharing.confirmFingerprint('u-cy', strangerPublicKey())
    await sharing.confirmFingerprint('u-bo', strangerPublicKey())
    expect(sharing.rotationBlockedBy(team.id)?.user_id).toBe('u-bo')
    await expect(sharing.rotateKey(team.id)).rejects.toThrow(RotationBlockedError)
    expect(log.some((r) => r.path.endsWith('/rotate-key'))).toBe(false)

    await sharing.confirmFingerprint('u-bo', boKey)
    expect(sharing.rotationBlockedBy(team.id)).toBeUndefined()
    await sharing.rotateKey(team.id)
    const sent = log.find((r) => r.path.endsWith('/rotate-key'))!
    expect(sent.body.members.map((each: { user_id: string }) => each.user_id)).toEqual([userId, 'u-bo'])
  })
})
