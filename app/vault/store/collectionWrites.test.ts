import { describe, expect, it } from 'vitest'
import { createDevice } from '@/core/testing/deviceTestBed'
import { collectionFor, openRing, syncAnswer, userId } from './testing/vaultFixtures'
import { errorAnswer, routedFetch } from './testing/routedFetch'

async function deviceWithTeam(rotate: () => ReturnType<typeof errorAnswer> | { status: number }) {
  let answer = syncAnswer()
  const server = routedFetch({ 'GET /sync': () => ({ body: answer }), 'POST /collections/:id/rotate-key': rotate })
  const device = await createDevice(server.fetch)
  const publicKey = openRing(device.services.keyRing)
  const team = collectionFor(publicKey, 'Team')
  const members = [{ user_id: userId, name: 'Ada', email: 'ada@example.org', public_key: publicKey, role: 'owner' as const, status: 'active' as const }]
  answer = syncAnswer({ revision: 1, collections: [team.resource({ members, needs_key_rotation: true })], items: [team.item('a'), team.item('b')] })
  const vault = device.vault()
  await vault.syncNow()
  return { vault, team, log: server.log, setAnswer: (next: typeof answer) => (answer = next) }
}

describe('renewing a collection key', () => {
  it('re-seals every entry for every active member, and gives up after three collisions', async () => {
    let collisions = 3
    const device = await deviceWithTeam(() => (collisions-- > 0 ? errorAnswer(409, 'rotation_set_mismatch') : { status: 204 }))
    const progress: string[] = []
    await expect(device.vault.rotateKey(device.team.id)).rejects.toMatchObject({ name: 'RotationError', code: 'rotation_failed' })
    await device.vault.rotateKey(device.team.id, (done, total) => progress.push(`${done}/${total}`))
    const sent = device.log.filter((r) => r.path.endsWith('/rotate-key'))
    expect(sent).toHaveLength(4)
    expect([sent[3]!.body.items.length, sent[3]!.body.members.map((m: { user_id: string }) => m.user_id), progress]).toEqual([2, [userId], ['1/2', '2/2']])
  })

  it('refuses at once, sending nothing, when an entry is damaged', async () => {
    const device = await deviceWithTeam(() => ({ status: 204 }))
    device.setAnswer(syncAnswer({ revision: 2, items: [device.team.item('kaputt', { encrypted_payload: { v: 1, n: 'x', c: 'y' } as never })] }))
    await expect(device.vault.rotateKey(device.team.id)).rejects.toMatchObject({ message: expect.stringContaining('beschädigt') })
    expect(device.log.filter((r) => r.path.endsWith('/rotate-key'))).toHaveLength(0)
  })
})
