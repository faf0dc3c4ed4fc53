// @vitest-environment happy-dom
import { createPinia, setActivePinia } from 'pinia'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { nextTick } from 'vue'
import { createMemoryHistory } from 'vue-router'
import { createAppRouter } from './createAppRouter'
import { watchSessionState } from './sessionStateWatcher'
import type { SessionStatus } from './sessionContract'
import { fakeSession } from './testing'

async function scenario(from: SessionStatus, startPath: string) {
  const session = fakeSession({ status: from })
  const router = createAppRouter(createMemoryHistory())
  await router.push(startPath)
  const timer = { start: vi.fn(), stop: vi.fn() }
  const stop = watchSessionState(session, router, timer)
  const replace = vi.spyOn(router, 'replace')
  async function become(status: SessionStatus, lockReason: string | null = null) {
    session.lockReason = lockReason
    session.status = status
    await nextTick()
    await Promise.all(replace.mock.results.map((result) => result.value))
    return router.currentRoute.value.fullPath
  }
  return { timer, become, stop }
}

beforeEach(() => setActivePinia(createPinia()))

describe('session-state watcher', () => {
  it.each<[string, SessionStatus, string, SessionStatus, string | null, string]>([
    ['unlock on the lock screen returns to the target', 'locked', '/gesperrt?weiter=/favoriten', 'unlocked', null, '/favoriten'],
    ['unlock on sign-in with an unsafe target', 'signed_out', '/anmelden?weiter=//evil', 'unlocked', null, '/alle'],
    ['lock by inactivity keeps the target', 'unlocked', '/collection/c1', 'locked', 'inaktiv', '/gesperrt?grund=inaktiv&weiter=/collection/c1'],
    ['lock without reason', 'unlocked', '/alle', 'locked', null, '/gesperrt?grund=manuell&weiter=/alle'],
    ['lock on a public page', 'unlocked', '/einladung/x', 'locked', 'manuell', '/gesperrt?grund=manuell'],
    ['sign-out on a private page', 'locked', '/gesperrt', 'signed_out', null, '/anmelden'],
    ['sign-out on a public page', 'unlocked', '/einladung/x', 'signed_out', null, '/einladung/x'],
  ])('%s', async (_label, from, start, to, reason, expected) => {
    const { become } = await scenario(from, start)
    await expect(become(to, reason)).resolves.toBe(expected)
  })

  it('runs the inactivity timer exactly while unlocked', async () => {
    const { timer, become, stop } = await scenario('unlocked', '/alle')
    expect(timer.start).toHaveBeenCalledTimes(1)
    await become('locked')
    expect(timer.stop).toHaveBeenCalledTimes(1)
    await become('unlocked')
    expect(timer.start).toHaveBeenCalledTimes(2)
    stop()
    await become('locked')
    expect(timer.stop).toHaveBeenCalledTimes(1)
  })
})
