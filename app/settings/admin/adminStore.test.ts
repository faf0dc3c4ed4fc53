import { describe, expect, it } from 'vitest'
import { createDevice } from '@/core/testing/deviceTestBed'
import { openRing, syncAnswer } from '@/vault/store/testing/vaultFixtures'
import { routedFetch } from '@/vault/store/testing/routedFetch'
import { withStoreServices } from '@/core/storeServices'
import { useAdminStore } from './adminStore'

const collection = (id: string, outcome: string, requester_role: 'owner' | 'editor', candidates: string[] = []) => ({
  collection_id: id,
  outcome,
  requester_role,
  item_count: 1,
  candidates: candidates.map((user_id) => ({ user_id, name: user_id })),
})

async function adminDevice(preview: object) {
  const server = routedFetch({
    'GET /sync': () => ({ body: syncAnswer() }),
    'GET /admin/users': () => ({
      body: { users: [{ id: 'u1', name: 'Bo', role: 'user' }, { id: 'u2', name: 'Cy', role: 'user' }, { id: 'me', name: 'Ada', role: 'admin', is_self: true }], invitations: [] },
    }),
    'GET /admin/users/:id/deletion-preview': () => ({ body: preview }),
    'DELETE /admin/users/:id': () => ({ status: 204 }),
  })
  const device = await createDevice(server.fetch)
  openRing(device.services.keyRing)
  const admin = withStoreServices(device.services, () => useAdminStore(device.pinia))
  await admin.load()
  return { admin, log: server.log }
}

describe('deleting another account', () => {
  const preview = {
    user: { name: 'Bo' },
    is_last_admin: false,
    collections: [collection('gone', 'delete', 'owner'), collection('shared', 'successor_required', 'owner', ['u2']), collection('kept', 'keep', 'editor')],
  }

  it.each([
    ['no successor chosen', []],
    ['a successor who is no candidate', [{ collection_id: 'shared', user_id: 'u9' }]],
  ])('refuses with successor_required: %s', async (_name, successors) => {
    const { admin, log } = await adminDevice(preview)
    await expect(admin.deleteUser('u1', successors)).rejects.toMatchObject({ code: 'successor_required', status: 422, details: { collections: [{ collection_id: 'shared' }] } })
    expect(log.some((r) => r.method === 'DELETE')).toBe(false)
  })

  it('deletes, drops the row and names the owned collections that stay for renewal', async () => {
    const { admin } = await adminDevice(preview)
    const renew = await admin.deleteUser('u1', [{ collection_id: 'shared', user_id: 'u2' }])
    expect([renew.map((c) => c.collection_id), admin.users.map((u) => u.id)]).toEqual([['shared'], ['u2', 'me']])
  })

  it.each([
    ['the administrator', 'me', ['taken']],
    ['someone else', 'u2', []],
  ])('renews a collection the person owned alone when %s takes it over', async (_name, successor, expected) => {
    const { admin } = await adminDevice({ ...preview, collections: [collection('taken', 'successor_required', 'editor', ['me', 'u2'])] })
    const renew = await admin.deleteUser('u1', [{ collection_id: 'taken', user_id: successor }])
    expect(renew.map((c) => c.collection_id)).toEqual(expected)
  })

  it('never deletes the last administrator', async () => {
    const { admin } = await adminDevice({ ...preview, is_last_admin: true })
    await expect(admin.deleteUser('u1', [])).rejects.toMatchObject({ code: 'last_admin', message: 'Der letzte Admin lässt sich nicht löschen.' })
  })
})
