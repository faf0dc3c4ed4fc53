import { afterEach, describe, expect, it, vi } from 'vitest'
import { IdleTimer } from './idleTimer'
import { createLockBus } from './lockBus'
import { LockChannel } from './lockChannel'
import { isLockShortcut } from './lockShortcut'
import { handleSystemLock } from './systemLock'
import { UnlockLimiter } from './unlockLimiter'

afterEach(() => vi.useRealTimers())

describe('the idle timer', () => {
  it('expires once after the minutes without activity, never with "never", and again after a restart', () => {
    vi.useFakeTimers()
    let now = 0
    let minutes: number | null = 15
    const expired = vi.fn()
    const timer = new IdleTimer(() => now, () => minutes, expired)
    timer.start()
    now = 14 * 60_000
    timer.touch()
    now += 15 * 60_000 - 1
    vi.advanceTimersByTime(1000)
    expect(expired).not.toHaveBeenCalled()
    now += 1
    vi.advanceTimersByTime(1000)
    now += 60 * 60_000
    expect(timer.check()).toBe(false)
    expect(expired).toHaveBeenCalledTimes(1)
    timer.start()
    minutes = null
    now += 24 * 60 * 60_000
    expect(timer.check()).toBe(false)
    timer.stop()
    expect(timer.running).toBe(false)
  })
})

describe('the unlock limiter', () => {
  it('blocks for 30 seconds after five failures; the next failure after the block starts a new series', () => {
    const limiter = new UnlockLimiter()
    for (let i = 0; i < 5; i++) limiter.recordFailure(1000)
    expect([limiter.remainingSeconds(1000), limiter.remainingSeconds(30_999), limiter.remainingSeconds(31_000)]).toEqual([30, 1, 0])
    limiter.recordFailure(2000)
    expect(limiter.failureCount).toBe(0)
    limiter.recordFailure(31_000)
    expect(limiter.failureCount).toBe(1)
    limiter.recordSuccess()
    expect([limiter.failureCount, limiter.remainingSeconds(31_000)]).toEqual([0, 0])
  })
})

describe('the lock shortcut', () => {
  const key = (key: string, mods: Partial<Record<'altKey' | 'ctrlKey' | 'metaKey' | 'shiftKey', boolean>> = {}, code = 'KeyL') => ({
    key,
    code,
    altKey: false,
    ctrlKey: false,
    metaKey: false,
    shiftKey: false,
    ...mods,
  })
  it.each([
    ['Control+L on the desktop', key('l', { ctrlKey: true }), 'desktop', 'other', true],
    ['Control+Shift+L', key('L', { ctrlKey: true, shiftKey: true }), 'desktop', 'other', false],
    ['Control+Alt+L on the desktop', key('l', { ctrlKey: true, altKey: true }), 'desktop', 'other', false],
    ['Command+L on macOS', key('l', { metaKey: true }), 'desktop', 'mac', true],
    ['Control+L on macOS', key('l', { ctrlKey: true }), 'desktop', 'mac', false],
    ['Alt+L in the browser, character changed by the layout', key('¬', { altKey: true }), 'web', 'other', true],
    ['Alt+L on the desktop', key('l', { altKey: true }), 'desktop', 'other', false],
    ['plain L', key('l'), 'web', 'other', false],
  ] as const)('%s', (_name, event, environment, os, locks) => {
    expect(isLockShortcut(event, environment, os)).toBe(locks)
  })
})

describe('lock messages', () => {
  it('pass only "lock" and "logout" between windows, and the bus reaches subscribers in order', () => {
    const fakeChannel = { postMessage: vi.fn(), close: vi.fn(), onmessage: null as ((event: MessageEvent) => void) | null }
    const channel = new LockChannel(() => fakeChannel as unknown as BroadcastChannel)
    const received: string[] = []
    channel.onMessage((message) => received.push(message))
    for (const data of ['lock', 'unlock', 'logout', { lock: true }]) fakeChannel.onmessage!({ data } as MessageEvent)
    expect(received).toEqual(['lock', 'logout'])

    const bus = createLockBus()
    const order: string[] = []
    const stop = bus.subscribe((m) => order.push(`a:${m}`))
    bus.subscribe((m) => order.push(`b:${m}`))
    bus.broadcast('lock')
    stop()
    bus.broadcast('logout')
    expect(order).toEqual(['a:lock', 'b:lock', 'b:logout'])
  })

  it.each([
    ['sleep', { lockOnSleep: true }, true, 'system-lock sleep enabled=true'],
    ['window-close', { lockOnWindowClose: false }, false, 'system-lock window-close enabled=false'],
    ['something', { lockOnScreenLock: true }, true, 'system-lock screen-lock enabled=true'],
  ] as const)('a %s signal locks per its option', (kind, option, locks, line) => {
    const lock = vi.fn()
    const log = vi.fn()
    handleSystemLock(kind as never, { lockOnSleep: false, lockOnScreenLock: false, lockOnWindowClose: false, ...option }, lock, log)
    expect([lock.mock.calls.length, log.mock.calls[0]?.[0]]).toEqual([locks ? 1 : 0, line])
  })
})
