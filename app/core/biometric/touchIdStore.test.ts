// @vitest-environment happy-dom
import { createPinia, setActivePinia } from 'pinia'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { reactive } from 'vue'
import { setPlatformBridge } from '@/core/platform/bridge'
import { createDesktopBridge } from '@/core/platform/desktopBridge'
import { fakeShellIpc, rejectWith } from '@/core/platform/testing'
import { createWebBridge } from '@/core/platform/webBridge'
import { noteLastPasswordUse, readBiometricUser, writeBiometricUser } from '@/core/preferences/deviceKeys'
import { CryptoError } from '@/vault/crypto/cryptoError'
import { LockedError, WrongPasswordError } from '@/vault/errors/appError'
import { useTouchIdStore } from './touchIdStore'

const USER = '3f2c9a4e-7b1d-4c8e-9f0a-12ab34cd56ef'
const OTHER = '9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d'
const KEY = 'AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8'
const BOOTED = Math.floor(Date.now() / 1000) - 3600

// The session as the store reads it; each test gets a fresh one.
const current = vi.hoisted(() => ({ session: null as unknown }))
vi.mock('@/core/session/sessionStore', () => ({ useSessionStore: () => current.session }))

function fakeSession() {
  const session = reactive({
    userId: USER as string | null,
    passwordAuthenticated: false,
    exportUnlockKey: vi.fn(() => KEY),
    unlockWithKey: vi.fn(async (_key: string): Promise<void> => undefined),
  })
  current.session = session
  return session
}

type Answer = Parameters<typeof fakeShellIpc>[0]

/** A desktop bridge whose shell answers the biometric commands from a script. */
function shell(answers: Answer = {}) {
  const fake = fakeShellIpc({
    biometric_status: () => ({ availability: 'available', enrolled: true, bootTime: BOOTED }),
    biometric_unlock: () => KEY,
    ...answers,
  })
  setPlatformBridge(createDesktopBridge(fake.ipc))
  const commands = () => fake.calls.map((call) => call.command)
  const logLines = () => fake.calls.filter((call) => call.command === 'log_frontend').map((call) => call.args?.message)
  return { commands, logLines }
}

let session: ReturnType<typeof fakeSession>

beforeEach(() => {
  localStorage.clear()
  setActivePinia(createPinia())
  session = fakeSession()
})

describe('refresh', () => {
  it.each([
    ['a web page', () => setPlatformBridge(createWebBridge()), USER, { availability: 'unsupported', enrolled: false, bootTime: null }],
    ['no signed-in user', () => shell(), null, { availability: 'unsupported', enrolled: false, bootTime: null }],
    ['the shell answers', () => shell(), USER, { availability: 'available', enrolled: true, bootTime: BOOTED }],
    ['another availability', () => shell({ biometric_status: () => ({ availability: 'locked_out', enrolled: false, bootTime: null }) }), USER, { availability: 'locked_out', enrolled: false, bootTime: null }],
    ['a failed status request', () => shell({ biometric_status: rejectWith('failed:busy') }), USER, { availability: 'unsupported', enrolled: false, bootTime: null }],
  ])('%s', async (_case, bridge, userId, expected) => {
    bridge()
    session.userId = userId
    const touchId = useTouchIdStore()
    await touchId.refresh()
    expect({ availability: touchId.availability, enrolled: touchId.enrolled, bootTime: touchId.bootTime }).toEqual(expected)
  })

  it('logs a failed status request by its code only', async () => {
    const { logLines } = shell({ biometric_status: rejectWith('failed:secret detail') })
    await useTouchIdStore().refresh()
    expect(logLines()).toEqual(['touchid status failed failure=failed'])
  })

  it.each([
    ['the shell lost the key while biometrics work', 'available', USER, true],
    ['biometrics are unavailable', 'locked_out', USER, false],
    ['another user enrolled on this device', 'available', OTHER, false],
  ])('marks a reset when %s: %s', async (_case, availability, storedUser, reset) => {
    shell({ biometric_status: () => ({ availability, enrolled: false, bootTime: null }) })
    writeBiometricUser(storedUser)
    const touchId = useTouchIdStore()
    await touchId.refresh()
    expect([touchId.wasReset, readBiometricUser()]).toEqual([reset, reset ? null : storedUser])
  })
})

describe('offerable', () => {
  it.each([
    ['the password was typed in this page life', { typed: true, recorded: null }, true],
    ['a recent password use of this user is recorded', { typed: false, recorded: USER }, true],
    ['the recorded use belongs to another user', { typed: false, recorded: OTHER }, false],
    ['no password use at all', { typed: false, recorded: null }, false],
  ])('%s', async (_case, { typed, recorded }, offerable) => {
    shell()
    session.passwordAuthenticated = typed
    if (recorded) noteLastPasswordUse(recorded, Date.now() - 60_000)
    const touchId = useTouchIdStore()
    await touchId.refresh()
    expect(touchId.offerable).toBe(offerable)
  })

  it('needs the key to be enrolled and biometrics to be available', async () => {
    session.passwordAuthenticated = true
    shell({ biometric_status: () => ({ availability: 'available', enrolled: false, bootTime: BOOTED }) })
    const touchId = useTouchIdStore()
    await touchId.refresh()
    expect([touchId.canUse, touchId.offerable]).toEqual([true, false])
  })
})

describe('unlock', () => {
  it.each([
    ['the key opens the vault', {}, null, 'unlocked', { enrolled: true, wasReset: false, log: [] }],
    ['the user cancels', { biometric_unlock: rejectWith('cancelled') }, null, 'cancelled', { enrolled: true, wasReset: false, log: ['touchid unlock failed failure=cancelled'] }],
    ['the finger is not recognised', { biometric_unlock: rejectWith('auth_failed') }, null, 'failed', { enrolled: true, wasReset: false, log: ['touchid unlock failed failure=auth_failed'] }],
    ['the enrolment was invalidated', { biometric_unlock: rejectWith('invalidated') }, null, 'reset', { enrolled: false, wasReset: true, log: ['touchid unlock failed failure=invalidated'] }],
    ['nothing is enrolled', { biometric_unlock: rejectWith('not_found') }, null, 'reset', { enrolled: false, wasReset: true, log: ['touchid unlock failed failure=not_found'] }],
    ['biometrics are locked out', { biometric_unlock: rejectWith('unavailable:locked_out') }, null, 'unavailable', { enrolled: true, wasReset: false, log: ['touchid unlock failed failure=unavailable'] }],
    ['the shell fails otherwise', { biometric_unlock: rejectWith('failed:io') }, null, 'unavailable', { enrolled: true, wasReset: false, log: ['touchid unlock failed failure=failed'] }],
    ['the session rejects the key', {}, new WrongPasswordError(), 'reset', { enrolled: false, wasReset: true, log: ['touchid key rejected failure=wrong_password'] }],
    ['the key is malformed', { biometric_unlock: () => 'short' }, new CryptoError('invalid_key'), 'reset', { enrolled: false, wasReset: true, log: ['touchid key rejected failure=invalid_key'] }],
  ])('%s', async (_case, answers, sessionFailure, outcome, expected) => {
    const { commands, logLines } = shell(answers)
    if (sessionFailure) session.unlockWithKey.mockRejectedValue(sessionFailure)
    writeBiometricUser(USER)
    const touchId = useTouchIdStore()
    await touchId.refresh()
    await expect(touchId.unlock()).resolves.toBe(outcome)
    expect({ enrolled: touchId.enrolled, wasReset: touchId.wasReset, log: logLines() }).toEqual(expected)
    expect(touchId.busy).toBe(false)
    // A reset forgets the enrolment here and in the shell.
    expect([readBiometricUser(), commands().includes('biometric_disable')]).toEqual(expected.wasReset ? [null, true] : [USER, false])
    // Only a key the shell handed over reaches the session.
    expect(session.unlockWithKey).toHaveBeenCalledTimes(outcome === 'unlocked' || sessionFailure ? 1 : 0)
  })

  it("passes on a failure that is not the key's fault and keeps the enrolment", async () => {
    shell()
    session.unlockWithKey.mockRejectedValue(new LockedError())
    writeBiometricUser(USER)
    const touchId = useTouchIdStore()
    await touchId.refresh()
    await expect(touchId.unlock()).rejects.toBeInstanceOf(LockedError)
    expect([touchId.busy, touchId.enrolled, touchId.wasReset, readBiometricUser()]).toEqual([false, true, false, USER])
  })

  it('is unavailable without a facility, without a user and while an operation runs', async () => {
    setPlatformBridge(createWebBridge())
    await expect(useTouchIdStore().unlock()).resolves.toBe('unavailable')

    setActivePinia(createPinia())
    let answer: (key: string) => void = () => undefined
    const { commands } = shell({ biometric_unlock: () => new Promise<string>((resolve) => (answer = resolve)) })
    session.userId = null
    await expect(useTouchIdStore().unlock()).resolves.toBe('unavailable')
    session.userId = USER
    const touchId = useTouchIdStore()
    const first = touchId.unlock()
    expect(touchId.busy).toBe(true)
    await expect(touchId.unlock()).resolves.toBe('unavailable')
    answer(KEY)
    await expect(first).resolves.toBe('unlocked')
    expect(commands().filter((command) => command === 'biometric_unlock')).toHaveLength(1)
  })
})

describe('enable and disable', () => {
  it("enrols the session's unlock key and remembers the user", async () => {
    const { commands } = shell({ biometric_status: () => ({ availability: 'available', enrolled: false, bootTime: null }) })
    const touchId = useTouchIdStore()
    await touchId.enable()
    expect([touchId.enrolled, touchId.busy, readBiometricUser()]).toEqual([true, false, USER])
    expect(commands()).toContain('biometric_enroll')
    await touchId.disable()
    expect([touchId.enrolled, touchId.wasReset, readBiometricUser()]).toEqual([false, false, null])
    expect(commands()).toContain('biometric_disable')
  })

  it('logs and passes on a refused enrolment', async () => {
    const { logLines } = shell({ biometric_enroll: rejectWith('unavailable:not_enrolled') })
    const touchId = useTouchIdStore()
    await expect(touchId.enable()).rejects.toMatchObject({ name: 'BiometricError', code: 'unavailable', detail: 'not_enrolled' })
    expect([touchId.enrolled, touchId.busy, readBiometricUser(), logLines()]).toEqual([false, false, null, ['touchid enable failed failure=unavailable']])
  })

  it('refuses to enrol without a facility', async () => {
    setPlatformBridge(createWebBridge())
    await expect(useTouchIdStore().enable()).rejects.toMatchObject({ name: 'BiometricError', code: 'unavailable', detail: 'unsupported' })
    expect(session.exportUnlockKey).not.toHaveBeenCalled()
  })
})
