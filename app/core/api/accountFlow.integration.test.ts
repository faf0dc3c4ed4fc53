import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest'
import { buildRegistration, wipeRegistrationSecrets } from '@/vault/keys/registration'
import { deriveAccountKeys } from '@/vault/keys/deriveAccountKeys'
import { generateSymmetricKey, sealEnvelope } from '@/vault/crypto/envelope'
import { newUuid } from '@/vault/crypto/ids'
import { ApiClient, apiBaseFor } from './client'
import { ApiError } from './apiError'
import { createServerApi, type ServerApi } from './endpoints'
import { probe } from './probe'
import { startReferenceServer, type ReferenceServer } from './testing/referenceServer'

// Sign-up, sign-in and the account as the page's endpoints drive them against the real server.
const KDF = { algorithm: 'argon2id13', opslimit: 1, memlimit: 8_388_608 } as const
const EMAIL = 'ada@example.org'
const PASSWORD = 'correct horse battery staple'

let server: ReferenceServer
let client: ApiClient
let api: ServerApi

beforeAll(async () => {
  server = await startReferenceServer()
  client = new ApiClient({ base: apiBaseFor(server.address), clientInfo: { version: '2.0.1', platform: 'desktop' } })
  api = createServerApi(client)
}, 30_000)

afterAll(async () => {
  await server?.stop()
})

async function failureOf(promise: Promise<unknown>): Promise<ApiError> {
  const error = await promise.then(() => null, (e: unknown) => e)
  expect(error).toBeInstanceOf(ApiError)
  return error as ApiError
}

describe('an account from setup to sign-out against the reference server', () => {
  it('sets up the first administrator once', async () => {
    await expect(api.getSetupStatus()).resolves.toMatchObject({ setup_required: true, kdf_defaults: { algorithm: 'argon2id13' } })
    const registration = await buildRegistration({ name: 'Ada', password: PASSWORD, kdf: KDF, deviceName: 'Chrome auf Linux' })
    try {
      const grant = await api.setup(registration.bundle, ' Ada@Example.org ')
      expect(grant.account).toMatchObject({ email: EMAIL, name: 'Ada', role: 'admin', public_key: registration.bundle.public_key })
      expect(grant.token).toEqual(expect.any(String))
      const again = await failureOf(api.setup(registration.bundle, 'other@example.org'))
      expect(again.code).toBe('setup_already_completed')
    } finally {
      wipeRegistrationSecrets(registration.secrets)
    }
    await expect(api.getSetupStatus()).resolves.toMatchObject({ setup_required: false })
  }, 30_000)

  it('signs in with the derived authentication hash and works with the token', async () => {
    const { salt, kdf } = await api.prelogin('ADA@example.org')
    const keys = await deriveAccountKeys(PASSWORD, salt, kdf)
    const grant = await api.login({ email: EMAIL, auth_hash: keys.authHash, device_name: 'Chrome auf Linux' })
    client.setToken(grant.token)
    await expect(api.updateAccount({ language: 'en', theme: 'nachtblau' })).resolves.toMatchObject({ language: 'en', theme: 'nachtblau' })
    await expect(api.getAccount()).resolves.toMatchObject({ email: EMAIL, language: 'en' })
    const everything = await api.sync(0)
    expect(everything.revision).toEqual(expect.any(Number))
    expect(everything.collections.filter((c) => c.is_personal)).toHaveLength(1)
  }, 30_000)

  it('keeps entries with revisions: conflicts carry the current item, deletion leaves a tombstone', async () => {
    const personal = (await api.sync(0)).collections.find((c) => c.is_personal)!
    const key = generateSymmetricKey()
    const payload = () => sealEnvelope(key, '{"v":1}', 'cm|v1|test')
    const id = newUuid()
    const created = await api.createItem(personal.id, id, { key_version: personal.key_version, encrypted_payload: payload() })
    expect(created).toMatchObject({ id, collection_id: personal.id, deleted: false })
    const updated = await api.updateItem(id, created.revision, { key_version: personal.key_version, encrypted_payload: payload() })
    expect(updated.revision).toBeGreaterThan(created.revision)
    const conflict = await failureOf(api.updateItem(id, created.revision, { key_version: personal.key_version, encrypted_payload: payload() }))
    expect([conflict.code, (conflict.details?.current as { revision?: number })?.revision]).toEqual(['revision_conflict', updated.revision])
    const cursor = (await api.sync(0)).revision
    await expect(api.deleteItem(id, updated.revision)).resolves.toMatchObject({ id, deleted: true, encrypted_payload: null })
    const changes = await api.sync(cursor)
    expect(changes.items.find((item) => item.id === id)).toMatchObject({ deleted: true })
    await expect(api.putFavorites(null, payload())).resolves.toMatchObject({ revision: expect.any(Number) })
  })

  it('signs out', async () => {
    await api.logout()
    await expect(failureOf(api.getAccount())).resolves.toMatchObject({ status: 401 })
    client.setToken(null)
  })

  it('refuses a wrong password without ending any session', async () => {
    const unauthorized = vi.fn()
    client.onUnauthorized(unauthorized)
    const { salt, kdf } = await api.prelogin(EMAIL)
    const keys = await deriveAccountKeys('wrong password', salt, kdf)
    const error = await failureOf(api.login({ email: EMAIL, auth_hash: keys.authHash, device_name: 'd' }))
    expect([error.status, error.code]).toEqual([401, 'invalid_credentials'])
    expect(unauthorized).not.toHaveBeenCalled()
  }, 30_000)

  it('reports an expired token to the unauthorized handler', async () => {
    const unauthorized = vi.fn()
    client.onUnauthorized(unauthorized)
    client.setToken('not-a-session')
    const error = await failureOf(api.getAccount())
    expect([error.status, error.code]).toEqual([401, 'unauthenticated'])
    expect(unauthorized).toHaveBeenCalledWith(error)
    client.setToken(null)
  })

  it('names the invalid fields of a refused request', async () => {
    const error = await failureOf(api.prelogin('not an address'))
    expect(error.code).toBe('validation_failed')
    expect(Object.keys(error.fieldErrors)).toContain('email')
  })

  it('tells a client that is too old, and the probe still accepts the server', async () => {
    const old = new ApiClient({ base: apiBaseFor(server.address), clientInfo: { version: '1.0.0', platform: 'desktop' } })
    const updateRequired = vi.fn()
    old.onUpdateRequired(updateRequired)
    const error = await failureOf(createServerApi(old).getSetupStatus())
    expect([error.status, error.code, error.details?.min_version]).toEqual([426, 'client_update_required', expect.any(String)])
    expect(updateRequired).toHaveBeenCalledWith(error)
    await expect(probe(server.address, 8000, { clientInfo: { version: '1.0.0', platform: 'desktop' } })).resolves.toBe(true)
  })
})
