import { describe, expect, it, vi } from 'vitest'
import { ApiClient } from '../client'
import { ApiError } from '../apiError'
import { fakeFetch, type FakeAnswer } from '../testing/fakeFetch'
import { createServerApi, type ServerApi } from './index'
import type { AccountBundle, Envelope, SealedEnvelope } from './wireTypes'

const env: Envelope = { v: 1, n: 'bm9uY2U', c: 'Y2lwaGVy' }
const sealed: SealedEnvelope = { v: 1, c: 'c2VhbGVk' }
const kdf = { algorithm: 'argon2id13', opslimit: 1, memlimit: 8_388_608 } as const
const bundle: AccountBundle = {
  name: ' Ada ',
  kdf,
  salt: 's',
  auth_hash: 'h',
  public_key: 'p',
  encrypted_private_key: env,
  recovery_encrypted_private_key: env,
  encrypted_recovery_key: env,
  recovery_auth_hash: 'r',
  private_collection: { id: 'c1', encrypted_metadata: env, wrapped_key: sealed },
  device_name: 'Chrome auf Linux',
}
const sentBundle = { ...bundle, name: 'Ada' }
// A caller's object may carry more than the wire needs (here a secret); only the named members go out.
const withSecret = <T extends object>(value: T) => ({ ...value, masterKey: 'never-sent' })

function setUp(answer: FakeAnswer = { body: {} }) {
  const transport = fakeFetch(answer)
  const client = new ApiClient({ base: 'https://vault.example/api/v1', fetch: transport.fetch })
  client.setToken('tok')
  return { api: createServerApi(client), transport }
}

type Case = [string, (api: ServerApi) => Promise<unknown>, string, string, boolean, unknown]
const B = 'https://vault.example/api/v1'

const cases: Case[] = [
  ['getHealth', (a) => a.getHealth(), 'GET', `${B}/health`, false, undefined],
  ['getMeta', (a) => a.getMeta(), 'GET', `${B}/meta`, false, undefined],
  ['getSetupStatus', (a) => a.getSetupStatus(), 'GET', `${B}/setup/status`, false, undefined],
  ['setup', (a) => a.setup(withSecret(bundle), ' Ada@Example.ORG '), 'POST', `${B}/setup`, false, { ...sentBundle, email: 'ada@example.org' }],
  ['prelogin', (a) => a.prelogin(' Ada@X.de'), 'POST', `${B}/auth/prelogin`, false, { email: 'ada@x.de' }],
  ['login', (a) => a.login(withSecret({ email: 'A@x.de', auth_hash: 'h', device_name: 'd' })), 'POST', `${B}/auth/login`, false,
    { email: 'a@x.de', auth_hash: 'h', device_name: 'd' }],
  ['logout', (a) => a.logout(), 'POST', `${B}/auth/logout`, true, undefined],
  ['startRecovery', (a) => a.startRecovery('A@x.de', 'rh'), 'POST', `${B}/auth/recovery/start`, false, { email: 'a@x.de', recovery_auth_hash: 'rh' }],
  ['completeRecovery', (a) => a.completeRecovery(withSecret({ email: 'A@x.de', recovery_auth_hash: 'rh', kdf, salt: 's', auth_hash: 'h',
    encrypted_private_key: env, encrypted_recovery_key: env, device_name: 'd' })), 'POST', `${B}/auth/recovery/complete`, false,
    { email: 'a@x.de', recovery_auth_hash: 'rh', kdf, salt: 's', auth_hash: 'h', encrypted_private_key: env, encrypted_recovery_key: env, device_name: 'd' }],
  ['getInvitation', (a) => a.getInvitation('a/b?c#d e'), 'GET', `${B}/invitations/a%2Fb%3Fc%23d%20e`, false, undefined],
  ['requestInvitationCode', (a) => a.requestInvitationCode(' B@x.de '), 'POST', `${B}/invitation-codes`, false, { email: 'b@x.de' }],
  ['verifyInvitationCode', (a) => a.verifyInvitationCode('B@x.de', '123456'), 'POST', `${B}/invitation-codes/verify`, false,
    { email: 'b@x.de', code: '123456' }],
  ['acceptInvitation', (a) => a.acceptInvitation('t%1', withSecret(bundle)), 'POST', `${B}/invitations/t%251/accept`, false, sentBundle],
  ['getAccount', (a) => a.getAccount(), 'GET', `${B}/account`, true, undefined],
  ['updateAccount', (a) => a.updateAccount({ language: 'en', color: null, ...{ role: 'admin' } }), 'PATCH', `${B}/account`, true,
    { language: 'en', color: null }],
  ['changePassword', (a) => a.changePassword(withSecret({ current_auth_hash: 'c', kdf, salt: 's', auth_hash: 'h', encrypted_private_key: env,
    encrypted_recovery_key: env })), 'PUT', `${B}/account/password`, true,
    { current_auth_hash: 'c', kdf, salt: 's', auth_hash: 'h', encrypted_private_key: env, encrypted_recovery_key: env }],
  ['getDeletionPreview', (a) => a.getDeletionPreview(), 'GET', `${B}/account/deletion-preview`, true, undefined],
  ['deleteAccount', (a) => a.deleteAccount('c', [withSecret({ collection_id: 'k', user_id: 'u' })]), 'DELETE', `${B}/account`, true,
    { current_auth_hash: 'c', successors: [{ collection_id: 'k', user_id: 'u' }] }],
  ['sync', (a) => a.sync(0), 'GET', `${B}/sync?since=0`, true, undefined],
  ['putFavorites', (a) => a.putFavorites(null, env), 'PUT', `${B}/favorites`, true, { expected_revision: null, encrypted_favorites: env }],
  ['lookupUser', (a) => a.lookupUser(' c@x.de '), 'GET', `${B}/users/lookup?email=c%40x.de`, true, undefined],
  ['listCollections', (a) => a.listCollections(), 'GET', `${B}/collections`, true, undefined],
  ['createCollection', (a) => a.createCollection('k', env, sealed), 'POST', `${B}/collections`, true,
    { id: 'k', encrypted_metadata: env, wrapped_key: sealed }],
  ['getCollection', (a) => a.getCollection('k'), 'GET', `${B}/collections/k`, true, undefined],
  ['updateCollection', (a) => a.updateCollection('k', env, 2), 'PATCH', `${B}/collections/k`, true, { encrypted_metadata: env, key_version: 2 }],
  ['deleteCollection', (a) => a.deleteCollection('k'), 'DELETE', `${B}/collections/k`, true, undefined],
  ['rotateKey', (a) => a.rotateKey('k', { current_key_version: 1, encrypted_metadata: env, members: [withSecret({ user_id: 'u', wrapped_key: sealed })],
    items: [withSecret({ id: 'i', expected_revision: 4, encrypted_payload: env })] }), 'POST', `${B}/collections/k/rotate-key`, true,
    { current_key_version: 1, encrypted_metadata: env, members: [{ user_id: 'u', wrapped_key: sealed }], items: [{ id: 'i', expected_revision: 4, encrypted_payload: env }] }],
  ['listMembers', (a) => a.listMembers('k'), 'GET', `${B}/collections/k/members`, true, undefined],
  ['addMember', (a) => a.addMember('k', { user_id: 'u', role: 'editor', wrapped_key: sealed, key_version: 1 }), 'POST', `${B}/collections/k/members`, true,
    { user_id: 'u', role: 'editor', wrapped_key: sealed, key_version: 1 }],
  ['updateMember', (a) => a.updateMember('k', 'u', 'reader'), 'PATCH', `${B}/collections/k/members/u`, true, { role: 'reader' }],
  ['removeMember', (a) => a.removeMember('k', 'u'), 'DELETE', `${B}/collections/k/members/u`, true, undefined],
  ['grantKey', (a) => a.grantKey('k', 'u', sealed, 3), 'POST', `${B}/collections/k/members/u/grant`, true, { wrapped_key: sealed, key_version: 3 }],
  ['listPendingGrants', (a) => a.listPendingGrants(), 'GET', `${B}/pending-grants`, true, undefined],
  ['listCollectionInvitations', (a) => a.listCollectionInvitations('k'), 'GET', `${B}/collections/k/invitations`, true, undefined],
  ['inviteToCollection with name', (a) => a.inviteToCollection('k', { email: ' d@x.de ', role: 'reader', name: ' Dora ' }), 'POST',
    `${B}/collections/k/invitations`, true, { email: 'd@x.de', role: 'reader', name: 'Dora' }],
  ['inviteToCollection with blank name', (a) => a.inviteToCollection('k', { email: 'd@x.de', role: 'owner', name: '  ' }), 'POST',
    `${B}/collections/k/invitations`, true, { email: 'd@x.de', role: 'owner' }],
  ['revokeCollectionInvitation', (a) => a.revokeCollectionInvitation('k', 'v'), 'DELETE', `${B}/collections/k/invitations/v`, true, undefined],
  ['createItem', (a) => a.createItem('k', 'i', { key_version: 1, encrypted_payload: env }), 'POST', `${B}/collections/k/items`, true,
    { id: 'i', key_version: 1, encrypted_payload: env }],
  ['getItem', (a) => a.getItem('i'), 'GET', `${B}/items/i`, true, undefined],
  ['updateItem', (a) => a.updateItem('i', 5, { key_version: 1, encrypted_payload: env }), 'PUT', `${B}/items/i`, true,
    { expected_revision: 5, key_version: 1, encrypted_payload: env }],
  ['deleteItem', (a) => a.deleteItem('i', 5), 'DELETE', `${B}/items/i?expected_revision=5`, true, undefined],
  ['restoreItem', (a) => a.restoreItem('k', 'i'), 'POST', `${B}/collections/k/items/i/restore`, true, undefined],
  ['moveItem', (a) => a.moveItem('i', 5, 'k2', { id: 'j', key_version: 2, encrypted_payload: env }), 'POST', `${B}/items/i/move`, true,
    { expected_revision: 5, target_collection_id: 'k2', new_item: { id: 'j', key_version: 2, encrypted_payload: env } }],
  ['listAdminUsers', (a) => a.listAdminUsers(), 'GET', `${B}/admin/users`, true, undefined],
  ['updateAdminUser', (a) => a.updateAdminUser('u', 'admin'), 'PATCH', `${B}/admin/users/u`, true, { role: 'admin' }],
  ['getUserDeletionPreview', (a) => a.getUserDeletionPreview('u'), 'GET', `${B}/admin/users/u/deletion-preview`, true, undefined],
  ['deleteUser', (a) => a.deleteUser('u', []), 'DELETE', `${B}/admin/users/u`, true, { successors: [] }],
  ['revokeAdminInvitation', (a) => a.revokeAdminInvitation('v'), 'DELETE', `${B}/admin/invitations/v`, true, undefined],
]

describe('server endpoints', () => {
  it.each(cases)('%s → %s %s (token: %s)', async (_name, call, method, url, token, body) => {
    const { api, transport } = setUp({ body: { invitations: [], user: {}, token: 't' } })
    await call(api)
    expect(transport.last).toMatchObject({ method, url, body })
    expect(transport.last.headers.Authorization).toBe(token ? 'Bearer tok' : undefined)
  })

  it('gives key rotation two minutes instead of the default limit', async () => {
    const { api } = setUp()
    const timers = vi.spyOn(globalThis, 'setTimeout')
    await api.rotateKey('k', { current_key_version: 1, encrypted_metadata: env, members: [], items: [] })
    await api.getItem('i')
    expect(timers.mock.calls.map((call) => call[1]).filter((ms) => (ms ?? 0) >= 1000)).toEqual([120_000, 30_000])
  })

  it.each([
    ['prelogin', (a: ServerApi, signal: AbortSignal) => a.prelogin('a@x.de', signal)],
    ['login', (a: ServerApi, signal: AbortSignal) => a.login({ email: 'a@x.de', auth_hash: 'h', device_name: 'd' }, signal)],
  ])('%s can be cancelled by its caller', async (_name, call) => {
    const { api, transport } = setUp()
    const caller = new AbortController()
    caller.abort()
    await expect(call(api, caller.signal)).rejects.toMatchObject({ code: 'network_error' })
    expect(transport.last.init.signal?.aborted).toBe(true)
  })

  it.each(['', '.', '..'])('refuses the path segment %j instead of reaching another endpoint', async (token) => {
    const { api, transport } = setUp()
    await expect(api.getInvitation(token)).rejects.toThrow(RangeError)
    expect(transport.requests).toEqual([])
  })
})

describe('answers the client reads', () => {
  it.each<[string, FakeAnswer, (a: ServerApi) => Promise<unknown>, unknown]>([
    ['lookupUser finds a person', { body: { user: { id: 'u', name: 'C', public_key: 'p' } } }, (a) => a.lookupUser('c@x.de'),
      { id: 'u', name: 'C', public_key: 'p' }],
    ['lookupUser without such a person', { status: 404, body: { error: { code: 'user_not_found', message: 'm' } } }, (a) => a.lookupUser('c@x.de'), null],
    ['verifyInvitationCode yields the token', { body: { token: 'inv' } }, (a) => a.verifyInvitationCode('b@x.de', '123456'), 'inv'],
    ['a degraded health report', { status: 503, body: { error: { code: 'unavailable', message: 'm', details: { database: 'down' } } } },
      (a) => a.getHealth(), { database: 'down' }],
    ['a degraded health report without envelope', { status: 503, body: { status: 'degraded' } }, (a) => a.getHealth(), { status: 'degraded' }],
  ])('%s', async (_label, answer, call, expected) => {
    const { api } = setUp(answer)
    await expect(call(api)).resolves.toEqual(expected)
  })

  it.each<[string, FakeAnswer, (a: ServerApi) => Promise<unknown>, string]>([
    ['lookupUser passes other failures on', { status: 403, body: { error: { code: 'forbidden', message: 'm' } } }, (a) => a.lookupUser('x'), 'forbidden'],
    ['getHealth passes a 503 without body on', { status: 503, text: 'down' }, (a) => a.getHealth(), 'server_error'],
    ['inviteToCollection reports user_exists', { status: 409, body: { error: { code: 'user_exists', message: 'm', details: { user: { id: 'u' } } } } },
      (a) => a.inviteToCollection('k', { email: 'e', role: 'reader' }), 'user_exists'],
  ])('%s', async (_label, answer, call, code) => {
    const { api } = setUp(answer)
    const error = await call(api).catch((e: unknown) => e)
    expect(error).toBeInstanceOf(ApiError)
    expect((error as ApiError).code).toBe(code)
  })
})
