import { expect, test } from '@playwright/test'
import { invokeShell, startShell, type RunningShell } from '../support/shellProcess'

const account = '3f2c9a4e-7b1d-4c8e-9f0a-12ab34cd56ef'
const key = 'AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8'

test.describe('biometric unlock on a device without a biometric store', () => {
  let shell: RunningShell

  test.beforeAll(async () => {
    shell = await startShell()
  })
  test.afterAll(async () => {
    await shell?.stop()
  })

  const invoke = (command: string, args?: unknown) => invokeShell(shell, command, args)

  test('status shows the feature as unsupported, enrolment and unlock are refused, disable succeeds', async () => {
    expect(await invoke('biometric_status', { account })).toEqual({
      ok: true,
      value: { availability: 'unsupported', enrolled: false, bootTime: null },
    })
    expect(await invoke('biometric_enroll', { account, secret: key })).toEqual({ ok: false, value: 'unavailable:unsupported' })
    expect(await invoke('biometric_unlock', { account })).toEqual({ ok: false, value: 'unavailable:unsupported' })
    expect(await invoke('biometric_disable', { account })).toEqual({ ok: true, value: null })
  })

  test('an account or key that is not well-formed is invalid for every command', async () => {
    const upper = account.toUpperCase()
    for (const [command, args] of [
      ['biometric_status', { account: upper }],
      ['biometric_enroll', { account: upper, secret: key }],
      ['biometric_enroll', { account, secret: `${key}=` }],
      ['biometric_enroll', { account, secret: key.slice(0, 42) }],
      ['biometric_unlock', { account: `{${account.slice(1, 35)}}` }],
      ['biometric_disable', { account: account.slice(1) }],
    ] as const) {
      expect(await invoke(command, args), `${command} ${JSON.stringify(args)}`).toEqual({ ok: false, value: 'invalid' })
    }
  })

  test('the bridge refuses missing or ill-typed arguments', async () => {
    for (const [command, args, argument] of [
      ['biometric_status', {}, 'account'],
      ['biometric_enroll', { account }, 'secret'],
      ['biometric_unlock', { account: 7 }, 'account'],
      ['biometric_disable', { account: null }, 'account'],
    ] as const) {
      const result = await invoke(command, args)
      expect(result.ok).toBe(false)
      expect(result.value).toContain(argument)
      expect(result.value).toContain(command)
    }
  })
})
