import type { BiometricFacility } from '@/core/platform/platformBridge'
import { forgetBiometricUser, readBiometricUser } from '@/core/preferences/deviceKeys'

/**
 * Forgets the enrolment of a user on this device and in the shell. Runs at every sign-out, so it
 * never fails: a shell that cannot disable has nothing left the page could use.
 */
export async function forgetEnrolment(userId: string, facility: BiometricFacility | null): Promise<void> {
  if (readBiometricUser() === userId) forgetBiometricUser()
  await facility?.disable(userId).catch(() => undefined)
}

/**
 * After a change of master password the stored key opens nothing any more: the new one replaces
 * it, and when that fails the enrolment goes, so the lock screen does not offer a dead key.
 */
export async function reenrol(userId: string, unlockKey: string, facility: BiometricFacility | null): Promise<void> {
  if (readBiometricUser() !== userId) return
  try {
    if (!facility) throw new Error('no biometric facility')
    await facility.enroll(userId, unlockKey)
  } catch {
    await forgetEnrolment(userId, facility)
  }
}
