import { describe, expect, it } from 'vitest'
import type { PreferenceSession } from '@/core/preferences/preferenceSync'
import type { Account, AccountBundle } from '@/core/api/endpoints/wireTypes'
import { fastKdf } from '@/vault/testing/accountFixture'
import { createDevice } from '@/core/testing/deviceTestBed'
import { errorAnswer, routedFetch, type RoutedRequest } from '@/vault/store/testing/routedFetch'
import { syncAnswer } from '@/vault/store/testing/vaultFixtures'

const PASSWORD = 'richtig lang und gut'
const ACCOUNT_ID = '3f2a1b0c-9d8e-4f70-a1b2-c3d4e5f60718'

/** A server that knows one account once `POST /setup` created it. */
function fakeServer() {
  const state: { account: Account | null; authHash: string | null; failLogout: boolean; failSync: number | null; logoutStatus?: number; onPrelogin?: () => void; kdfDefaults: typeof fastKdf } = {
    account: null,
    authHash: null,
    failLogout: false,
    failSync: null,
    kdfDefaults: fastKdf,
  }
  const grant = () => ({ token: 'token-1', account: state.account })
  const server = routedFetch({
    'GET /setup/status': () => ({ body: { setup_required: state.account === null, kdf_defaults: state.kdfDefaults } }),
    'PUT /account/password': (r: RoutedRequest) => {
      if (r.body.current_auth_hash !== state.authHash) return errorAnswer(403, 'invalid_credentials')
      state.authHash = r.body.auth_hash
      state.account = { ...state.account!, salt: r.body.salt, kdf: r.body.kdf, encrypted_private_key: r.body.encrypted_private_key, encrypted_recovery_key: r.body.encrypted_recovery_key }
      return { body: state.account }
    },
    'POST /setup': (r: RoutedRequest) => {
      if (state.account) return errorAnswer(409, 'setup_already_completed')
      const bundle = r.body as AccountBundle & { email: string }
      state.authHash = bundle.auth_hash
      state.account = {
        id: ACCOUNT_ID,
        email: bundle.email,
        name: bundle.name,
        role: 'admin',
        color: null,
        language: 'de',
        theme: 'hell',
        salt: bundle.salt,
        kdf: bundle.kdf,
        public_key: bundle.public_key,
        encrypted_private_key: bundle.encrypted_private_key,
        encrypted_recovery_key: bundle.encrypted_recovery_key,
      }
      return { status: 201, body: grant() }
    },
    'POST /auth/prelogin': () => {
      state.onPrelogin?.()
      return { body: { salt: state.account!.salt, kdf: state.account!.kdf } }
    },
    'POST /auth/login': (r) => (r.body.auth_hash === state.authHash ? { body: grant() } : errorAnswer(401, 'invalid_credentials')),
    'POST /auth/logout': () =>
      state.failLogout ? new TypeError('Failed to fetch') : state.logoutStatus ? errorAnswer(state.logoutStatus, 'unauthenticated') : { status: 204 },
    'GET /sync': () => (state.failSync ? errorAnswer(state.failSync, 'unauthenticated') : { body: syncAnswer({ revision: 1 }) }),
  })
  return { state, ...server }
}

async function signedUpDevice() {
  const server = fakeServer()
  const device = await createDevice(server.fetch)
  const session = device.session()
  const pending = await session.prepareSetup({ name: 'Ada', email: ' Ada@Example.org ', password: PASSWORD, deviceName: 'Test' })
  await pending.submit()
  return { ...device, server, session, vault: device.vault(), pending }
}

describe('the session', () => {
  it('creates the first account once; a used pending account refuses a second submission', async () => {
    const { session, pending, server } = await signedUpDevice()
    // The preference synchronisation takes the session store as it is.
    const forPreferences: PreferenceSession = session
    expect(forPreferences.account?.id).toBe(ACCOUNT_ID)
    expect([session.status, session.email, session.isAdmin, pending.words.length]).toEqual(['unlocked', 'ada@example.org', true, 12])
    await expect(pending.submit()).rejects.toThrow('Die Registrierung wurde bereits abgeschlossen oder verworfen.')
    expect(server.log.filter((r) => r.path === '/setup')).toHaveLength(1)
  })

  it('locks to nothing decrypted and no key, and comes back after a restart locked, unlockable offline', async () => {
    const device = await signedUpDevice()
    await device.vault.syncNow()
    await device.session.lock()
    expect([device.session.status, device.session.lockReason]).toEqual(['locked', 'manuell'])
    expect([device.services.keyRing.isOpen, device.services.keyRing.collectionKeyCount, device.vault.entries.length, device.vault.collections.length]).toEqual([false, 0, 0, 0])

    const restarted = await createDevice(() => Promise.reject(new TypeError('offline')))
    Object.assign(restarted.services, { database: device.services.database })
    const session = restarted.session()
    await session.bootstrap()
    expect([session.status, session.email, restarted.services.client.getToken()]).toEqual(['locked', 'ada@example.org', 'token-1'])
    await session.unlock(PASSWORD)
    expect([session.status, restarted.services.keyRing.isOpen]).toEqual(['unlocked', true])
  })

  it('counts wrong passwords and blocks the sixth attempt for 30 seconds', async () => {
    const { session } = await signedUpDevice()
    let now = 1_000_000
    session.setClock(() => now)
    await session.lock()
    for (let i = 0; i < 5; i++) await expect(session.unlock('falsch')).rejects.toMatchObject({ code: 'wrong_password' })
    await expect(session.unlock(PASSWORD)).rejects.toMatchObject({ code: 'unlock_blocked', seconds: 30 })
    now += 30_000
    await session.unlock(PASSWORD)
    expect(session.status).toBe('unlocked')
  })

  it('signs out locally when the server is unreachable, and ends with "expired" on a 401', async () => {
    const device = await signedUpDevice()
    device.server.state.failLogout = true
    await expect(device.session.signOut()).resolves.toBe(false)
    expect([device.session.status, device.session.signOutReason, device.session.signOutServerUnreached]).toEqual(['signed_out', 'manual', true])
    expect(await device.services.database.readSession()).toEqual({ session: undefined, account: undefined })
    expect(device.services.client.getToken()).toBeNull()

    await device.session.login('ada@example.org', PASSWORD, 'Test')
    device.server.state.failSync = 401
    await device.vault.syncNow()
    await new Promise((resolve) => setTimeout(resolve, 0))
    expect([device.session.status, device.session.signOutReason]).toEqual(['signed_out', 'expired'])

    // A manual sign-out whose token the server already dropped: reached, and still "manual".
    Object.assign(device.server.state, { failLogout: false, failSync: null, logoutStatus: 401 })
    await device.session.login('ada@example.org', PASSWORD, 'Test')
    await expect(device.session.signOut()).resolves.toBe(true)
    expect([device.session.signOutReason, device.session.signOutServerUnreached]).toEqual(['manual', false])
  })

  it('names the server the page talks to: a signed-out session follows a new address, an open one keeps its own', async () => {
    // As on the desktop's first run: no server known when the stores are created.
    const server = fakeServer()
    const device = await createDevice(server.fetch, '/api/v1')
    const session = device.session()
    const client = device.services.client
    client.setBaseUrl('http://127.0.0.1:41234/api/v1')
    expect(session.server).toBe('127.0.0.1:41234')
    client.setBaseUrl('http://localhost:41235/api/v1')
    expect(session.server).toBe('localhost:41235')

    const pending = await session.prepareSetup({ name: 'Ada', email: 'ada@example.org', password: PASSWORD, deviceName: 'Test' })
    await pending.submit()
    expect([session.status, session.server]).toEqual(['unlocked', 'localhost:41235'])
    expect((await device.services.database.readSession()).session?.server).toBe('localhost:41235')

    // A change of server signs out afterwards; until then the session belongs to the old one.
    client.setBaseUrl('https://vault.example.test/api/v1')
    expect(session.server).toBe('localhost:41235')
    await session.signOut('manual', { remote: false })
    expect(session.server).toBe('vault.example.test')
  })

  it('sends no login request when the sign-in is cancelled during the derivation', async () => {
    const device = await signedUpDevice()
    await device.session.signOut()
    const abort = new AbortController()
    // Cancelled once the salt has arrived, i.e. while the keys are being derived.
    device.server.state.onPrelogin = () => queueMicrotask(() => abort.abort())
    await expect(device.session.login('ada@example.org', PASSWORD, 'Test', abort.signal)).rejects.toMatchObject({ name: 'AbortError', message: 'Abgebrochen' })
    expect(device.server.log.filter((r) => r.path === '/auth/login')).toHaveLength(0)
  })

  it('derives a new master password with the server\'s current parameters, stronger than the old ones', async () => {
    const device = await signedUpDevice()
    device.server.state.kdfDefaults = { ...fastKdf, opslimit: 2 }
    await expect(device.session.changeMasterPassword('falsch', 'neu und lang genug')).rejects.toMatchObject({
      code: 'wrong_password',
      message: 'Das aktuelle Masterpasswort ist falsch.',
    })
    await device.session.changeMasterPassword(PASSWORD, 'neu und lang genug')
    expect(device.session.account?.kdf.opslimit).toBe(2)
    await device.session.lock()
    await device.session.unlock('neu und lang genug')
    expect(device.session.status).toBe('unlocked')
  })
})
