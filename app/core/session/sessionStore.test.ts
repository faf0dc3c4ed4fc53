import { describe, expect, it } from 'vitest'
import type { PreferenceSession } from '@/core/preferences/preferenceSync'
import { createDevice } from '@/core/testing/deviceTestBed'
import { ACCOUNT_ID, fakeServer, PASSWORD, signedUpDevice } from './testing/oneAccountServer'

describe('the session', () => {
  it('creates the first account once; a used pending account refuses a second submission', async () => {
    const { session, pending, server } = await signedUpDevice()
    // The preference synchronisation takes the session store as it is.
    const forPreferences: Omit<PreferenceSession, 'updateProfile'> = session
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
})
