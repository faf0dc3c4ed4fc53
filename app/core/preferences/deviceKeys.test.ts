// @vitest-environment happy-dom
import { beforeEach, describe, expect, it } from 'vitest'
import {
  forgetBiometricUser,
  noteLastPasswordUse,
  readBiometricUser,
  readDesktopLockOptions,
  readLastPasswordUse,
  writeBiometricUser,
  writeDesktopLockOptions,
} from './deviceKeys'

beforeEach(() => localStorage.clear())

describe('desktop lock options', () => {
  it.each<[string | null, boolean[]]>([
    [null, [true, true, false]],
    ['{"lockOnSleep": false, "lockOnWindowClose": true}', [false, true, true]],
    ['{"lockOnSleep": "no", "lockOnScreenLock": 0}', [true, true, false]],
    ['[]', [true, true, false]],
  ])('%s → %j', (stored, expected) => {
    if (stored !== null) localStorage.setItem('cm.desktop.v1', stored)
    const options = readDesktopLockOptions()
    expect([options.lockOnSleep, options.lockOnScreenLock, options.lockOnWindowClose]).toEqual(expected)
  })

  it('stores exactly the three options', () => {
    writeDesktopLockOptions({ lockOnSleep: false, lockOnScreenLock: true, lockOnWindowClose: true, extra: 1 } as never)
    expect(JSON.parse(localStorage.getItem('cm.desktop.v1')!)).toEqual({ lockOnSleep: false, lockOnScreenLock: true, lockOnWindowClose: true })
  })
})

describe('biometric bookkeeping', () => {
  it('remembers and forgets the enrolled user', () => {
    expect(readBiometricUser()).toBeNull()
    writeBiometricUser('u1')
    expect(readBiometricUser()).toBe('u1')
    forgetBiometricUser()
    expect(readBiometricUser()).toBeNull()
  })

  it.each<[string, { userId: string; at: number } | null]>([
    ['{"userId":"u1","at":1700000000000}', { userId: 'u1', at: 1_700_000_000_000 }],
    ['{"userId":"u1","at":"yesterday"}', null],
    ['{"at":1}', null],
    ['nonsense', null],
  ])('last password use %s → %j', (stored, expected) => {
    localStorage.setItem('cm.touchid.lastpw.v1', stored)
    expect(readLastPasswordUse()).toEqual(expected)
  })

  it('notes the last password use', () => {
    noteLastPasswordUse('u2', 42)
    expect(readLastPasswordUse()).toEqual({ userId: 'u2', at: 42 })
  })
})
