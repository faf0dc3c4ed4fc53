import { describe, expect, it, vi } from 'vitest'
import { reactive } from 'vue'
import type { Router } from 'vue-router'
import { createLockBus, type LockMessage } from './lockBus'
import { LockChannel } from './lockChannel'
import { installLockWiring, type LockWiringSession } from './lockWiring'

function fakeSession(status: LockWiringSession['status'] = 'signed_out') {
  const calls: string[] = []
  const session = reactive({
    status,
    lock: vi.fn(async (reason?: string, options?: { broadcast?: boolean }) => void calls.push(`lock ${reason} ${options?.broadcast ?? true}`)),
    signOut: vi.fn(async (reason?: string, options?: { remote?: boolean }) => {
      calls.push(`signOut ${reason} remote=${options?.remote}`)
      return true
    }),
    bootstrap: vi.fn(async () => void calls.push('bootstrap')),
  })
  return { session, calls }
}

function install(status: LockWiringSession['status'] = 'signed_out', clock = { now: 0 }) {
  const win = new EventTarget() as unknown as Window
  const doc = new EventTarget() as unknown as Document
  const fake = { postMessage: vi.fn(), close: vi.fn(), onmessage: null as ((event: MessageEvent) => void) | null }
  const bus = createLockBus()
  const settings = { autoLockMinutes: 15 as number | null, reload: vi.fn() }
  const { session, calls } = fakeSession(status)
  const order: string[] = []
  const wiring = installLockWiring({} as Router, {
    session,
    settings,
    environment: 'desktop',
    os: 'other',
    window: win,
    document: doc,
    bus,
    channel: new LockChannel(() => fake as unknown as BroadcastChannel),
    registerSessionGuard: () => order.push('guard'),
    now: () => clock.now,
  })
  const fromOtherWindow = (data: LockMessage) => fake.onmessage!({ data } as MessageEvent)
  return { wiring, win, doc, session, calls, bus, fake, settings, order, fromOtherWindow }
}

describe('installing the lock wiring', () => {
  it('registers the guard first and starts the bootstrap last; the timer follows the status', async () => {
    const { wiring, session, calls, order } = install('unlocked')
    expect([order, calls]).toEqual([['guard'], ['bootstrap']])
    expect(wiring.idleTimer.running).toBe(true)
    session.status = 'locked'
    await Promise.resolve()
    expect(wiring.idleTimer.running).toBe(false)
    wiring.dispose()
  })

  it('locks on the shortcut and from another window without echoing; a remote sign-out stays local', () => {
    const { wiring, win, calls, fake, bus, fromOtherWindow } = install()
    win.dispatchEvent(Object.assign(new Event('keydown'), { key: 'l', code: 'KeyL', ctrlKey: true, altKey: false, metaKey: false, shiftKey: false }))
    fromOtherWindow('lock')
    fromOtherWindow('logout')
    bus.broadcast('logout')
    expect(calls.slice(1)).toEqual(['lock manuell true', 'lock manuell false', 'signOut remote remote=false'])
    expect(fake.postMessage.mock.calls).toEqual([['logout']])
    wiring.dispose()
  })

  it('reloads the settings when another window changed them', () => {
    const { wiring, win, settings } = install()
    win.dispatchEvent(Object.assign(new Event('storage'), { key: 'cm.locale.v1' }))
    win.dispatchEvent(Object.assign(new Event('storage'), { key: 'cm.settings.v1' }))
    expect(settings.reload).toHaveBeenCalledTimes(1)
    wiring.dispose()
  })

  it('takes clicks, keys, wheel and touch as activity but not pointer movement; coming back checks at once', () => {
    const clock = { now: 0 }
    const { wiring, win, doc, calls } = install('unlocked', clock)
    clock.now = 10 * 60_000
    win.dispatchEvent(new Event('pointermove'))
    expect(wiring.idleTimer.lastActivity).toBe(0)
    for (const name of ['pointerdown', 'wheel', 'touchstart']) win.dispatchEvent(new Event(name))
    expect(wiring.idleTimer.lastActivity).toBe(10 * 60_000)
    clock.now += 15 * 60_000
    doc.dispatchEvent(new Event('visibilitychange'))
    expect(calls.at(-1)).toBe('lock inaktiv true')
    wiring.dispose()
  })
})
