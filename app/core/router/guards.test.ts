// @vitest-environment happy-dom
import { createPinia, setActivePinia } from 'pinia'
import { beforeEach, describe, expect, it } from 'vitest'
import { createMemoryHistory, type Router } from 'vue-router'
import { useShareDialogStore } from '@/library/share/shareDialogStore'
import { createAppRouter } from './createAppRouter'
import { createServerGuard } from './serverGuard'
import { createSessionGuard } from './sessionGuard'
import { fakeSession, type FakeSessionOptions } from './testing'

function routerFor(session: ReturnType<typeof fakeSession>, server: { kind: 'desktop' | 'web'; address: string | null } = { kind: 'web', address: null }): Router {
  const router = createAppRouter(createMemoryHistory())
  router.beforeEach(createServerGuard({ kind: server.kind, serverAddress: () => server.address }))
  router.beforeEach(createSessionGuard(session))
  return router
}

async function land(router: Router, target: string): Promise<string> {
  await router.push(target)
  return router.currentRoute.value.fullPath
}

beforeEach(() => setActivePinia(createPinia()))

describe('session guard', () => {
  it.each<[string, FakeSessionOptions, string, string]>([
    ['signed out, setup required, any path', { setupRequired: true }, '/anmelden', '/einrichtung'],
    ['signed out, setup required, setup', { setupRequired: true }, '/einrichtung', '/einrichtung'],
    ['signed out, setup done, setup', { setupRequired: false }, '/einrichtung', '/anmelden'],
    ['signed out, private path', {}, '/collection/abc', '/anmelden?weiter=/collection/abc'],
    ['signed out, private path with query', {}, '/suche?q=a', '/anmelden?weiter=/suche?q=a'],
    ['signed out, root', {}, '/', '/anmelden'],
    ['signed out, unknown path', {}, '/nirgends', '/anmelden?weiter=/nirgends'],
    ['signed out, public path', {}, '/wiederherstellen', '/wiederherstellen'],
    ['signed out, invitation', {}, '/einladung/tok', '/einladung/tok'],
    ['signed out, upper-case public path', {}, '/ANMELDEN/', '/ANMELDEN/'],
    ['locked, invitation', { status: 'locked' }, '/einladung/tok', '/einladung/tok'],
    ['locked, sign-in', { status: 'locked' }, '/anmelden', '/anmelden'],
    ['locked, library', { status: 'locked' }, '/alle', '/gesperrt?weiter=/alle'],
    ['locked, setup', { status: 'locked' }, '/einrichtung', '/gesperrt?weiter=/alle'],
    ['locked, unknown path', { status: 'locked' }, '/nirgends', '/gesperrt?weiter=/nirgends'],
    ['unlocked, lock screen with target', { status: 'unlocked' }, '/gesperrt?weiter=/favoriten', '/favoriten'],
    ['unlocked, sign-in with unsafe target', { status: 'unlocked' }, '/anmelden?weiter=//evil', '/alle'],
    ['unlocked, setup', { status: 'unlocked' }, '/einrichtung', '/alle'],
    ['unlocked, retired devices tab', { status: 'unlocked' }, '/einstellungen/geraete', '/einstellungen/konto'],
    ['unlocked user, accounts tab', { status: 'unlocked', role: 'user' }, '/einstellungen/konten', '/einstellungen/konto?hinweis=berechtigung'],
    ['unlocked admin, accounts tab', { status: 'unlocked', role: 'admin' }, '/einstellungen/konten', '/einstellungen/konten'],
    ['unlocked, root', { status: 'unlocked' }, '/', '/alle'],
    ['unlocked, settings root', { status: 'unlocked' }, '/einstellungen', '/einstellungen/konto'],
    ['unlocked, unknown path', { status: 'unlocked' }, '/nirgends', '/nirgends'],
    ['the shell\'s file name', { status: 'unlocked' }, '/index.html', '/alle'],
  ])('%s: %s → %s', async (_label, options, target, expected) => {
    await expect(land(routerFor(fakeSession(options)), target)).resolves.toBe(expected)
  })

  it('waits for the restore before deciding', async () => {
    const session = fakeSession({ initialized: false })
    session.bootstrap = async () => {
      session.status = 'locked'
      session.initialized = true
    }
    await expect(land(routerFor(session), '/alle')).resolves.toBe('/gesperrt?weiter=/alle')
  })

  it('asks for the setup status once, and again after a failure', async () => {
    const session = fakeSession({ setupFails: true })
    const router = routerFor(session)
    await land(router, '/anmelden')
    expect(session.setupRequired).toBeNull()
    session.setupFails = false
    await land(router, '/wiederherstellen')
    await land(router, '/einladung')
    expect(session.setupChecks).toBe(2)
  })

  it('lets public pages through while the setup status is unknown', async () => {
    await expect(land(routerFor(fakeSession({ setupFails: true })), '/einrichtung')).resolves.toBe('/einrichtung')
  })

  it('opens the share dialog and continues to the collection', async () => {
    await expect(land(routerFor(fakeSession({ status: 'unlocked' })), '/collection/c1/teilen')).resolves.toBe('/collection/c1')
    expect(useShareDialogStore().collectionId).toBe('c1')
  })
})

describe('server guard', () => {
  it.each<[string, 'desktop' | 'web', string | null, string, string]>([
    ['desktop without address, sign-in', 'desktop', null, '/anmelden', '/server'],
    ['desktop without address, unknown', 'desktop', null, '/x/y', '/server'],
    ['desktop without address, server', 'desktop', null, '/server', '/server'],
    ['desktop with address, server', 'desktop', 'https://vault.example', '/server', '/anmelden'],
    ['web, server', 'web', null, '/server', '/anmelden'],
  ])('%s: %s → %s', async (_label, kind, address, target, expected) => {
    await expect(land(routerFor(fakeSession(), { kind, address }), target)).resolves.toBe(expected)
  })
})
