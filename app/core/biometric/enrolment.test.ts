// @vitest-environment happy-dom
import { beforeEach, describe, expect, it, vi } from 'vitest'
import type { BiometricFacility } from '@/core/platform/platformBridge'
import { readBiometricUser, writeBiometricUser } from '@/core/preferences/deviceKeys'
import { forgetEnrolment, reenrol } from './enrolment'

const USER = '3f2c9a4e-7b1d-4c8e-9f0a-12ab34cd56ef'
const OTHER = '9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d'
const NEW_KEY = 'AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8'

function facility(failing: { enroll?: boolean; disable?: boolean } = {}) {
  return {
    status: vi.fn(),
    unlock: vi.fn(),
    enroll: vi.fn(async () => (failing.enroll ? Promise.reject(new Error('refused')) : undefined)),
    disable: vi.fn(async () => (failing.disable ? Promise.reject(new Error('refused')) : undefined)),
  } satisfies BiometricFacility
}

beforeEach(() => localStorage.clear())

describe('forgetting an enrolment', () => {
  it.each([
    ['this user', USER, null],
    ['another user', OTHER, OTHER],
  ])('keeps the device record only when it names another user (%s)', async (_case, stored, left) => {
    writeBiometricUser(stored)
    const shell = facility({ disable: true })
    await expect(forgetEnrolment(USER, shell)).resolves.toBeUndefined()
    expect(readBiometricUser()).toBe(left)
    expect(shell.disable).toHaveBeenCalledWith(USER)
  })

  it('needs no facility', async () => {
    writeBiometricUser(USER)
    await forgetEnrolment(USER, null)
    expect(readBiometricUser()).toBeNull()
  })
})

describe('re-enrolling after a new master password', () => {
  it.each([
    ['enrolled here, the shell takes the key', USER, {}, { enrolled: true, stored: USER }],
    ['enrolled here, the shell refuses', USER, { enroll: true }, { enrolled: true, stored: null }],
    ['enrolled for another user', OTHER, {}, { enrolled: false, stored: OTHER }],
  ])('%s', async (_case, stored, failing, expected) => {
    writeBiometricUser(stored)
    const shell = facility(failing)
    await expect(reenrol(USER, NEW_KEY, shell)).resolves.toBeUndefined()
    expect(shell.enroll.mock.calls.length > 0).toBe(expected.enrolled)
    if (expected.enrolled) expect(shell.enroll).toHaveBeenCalledWith(USER, NEW_KEY)
    expect(readBiometricUser()).toBe(expected.stored)
    expect(shell.disable.mock.calls.length > 0).toBe(expected.stored === null)
  })
})
