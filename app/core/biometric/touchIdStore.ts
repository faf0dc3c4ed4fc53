import { defineStore } from 'pinia'
import { computed, ref } from 'vue'
import { logEvent } from '@/core/diagnostics/logEvent'
import { platformBridge } from '@/core/platform/bridge'
import { BiometricError } from '@/core/platform/bridgeErrors'
import type { BiometricStatus } from '@/core/platform/platformBridge'
import { forgetBiometricUser, readBiometricUser, writeBiometricUser } from '@/core/preferences/deviceKeys'
import { useSessionStore } from '@/core/session/sessionStore'
import { isCryptoError } from '@/vault/crypto/cryptoError'
import { WrongPasswordError } from '@/vault/errors/appError'
import { forgetEnrolment } from './enrolment'
import { isRecentPasswordUse, lastPasswordUseOf } from './recentPasswordUse'

export type TouchIdOutcome = 'unlocked' | 'cancelled' | 'failed' | 'reset' | 'unavailable'

const UNSUPPORTED = 'unsupported'

/** A stored key the session cannot open the vault with; other failures are not the key's fault. */
function isRejectedKey(error: unknown): boolean {
  return error instanceof WrongPasswordError || isCryptoError(error)
}

/** The shell's status answer, read member by member. */
function readStatus(answer: BiometricStatus): BiometricStatus {
  return {
    availability: typeof answer?.availability === 'string' ? answer.availability : UNSUPPORTED,
    enrolled: answer?.enrolled === true,
    bootTime: typeof answer?.bootTime === 'number' && Number.isFinite(answer.bootTime) ? answer.bootTime : null,
  }
}

/**
 * Biometric unlock as the screens see it: whether it can be offered, and the shell's answers
 * turned into outcomes. The shell holds the key; this store never does.
 */
export const useTouchIdStore = defineStore('touchId', () => {
  const session = useSessionStore()

  const availability = ref(UNSUPPORTED)
  const enrolled = ref(false)
  const busy = ref(false)
  const wasReset = ref(false)
  const bootTime = ref<number | null>(null)
  // Recency is judged as of the last refresh, which runs on every entry into the lock screen.
  const refreshedAt = ref(Date.now())

  const facility = () => platformBridge().biometric
  const supported = computed(() => facility() !== null)
  const canUse = computed(() => availability.value === 'available')
  const offerable = computed(() => {
    const userId = session.userId
    if (!canUse.value || !enrolled.value || !userId) return false
    return session.passwordAuthenticated || isRecentPasswordUse(lastPasswordUseOf(userId), bootTime.value, refreshedAt.value)
  })

  function markUnsupported(): void {
    availability.value = UNSUPPORTED
    enrolled.value = false
    bootTime.value = null
  }

  async function refresh(): Promise<void> {
    refreshedAt.value = Date.now()
    const shell = facility()
    const userId = session.userId
    if (!shell || !userId) return markUnsupported()
    try {
      const status = readStatus(await shell.status(userId))
      availability.value = status.availability
      enrolled.value = status.enrolled
      bootTime.value = status.bootTime
    } catch (error) {
      logEvent('touchid status failed', error)
      markUnsupported()
    }
    // This device enrolled the user, but the shell's key is gone (new fingerprints, for example).
    if (readBiometricUser() === userId && canUse.value && !enrolled.value) {
      wasReset.value = true
      forgetBiometricUser()
    }
  }

  async function enable(): Promise<void> {
    const shell = facility()
    const userId = session.userId
    if (!shell || !userId) throw new BiometricError('unavailable', UNSUPPORTED)
    busy.value = true
    try {
      await shell.enroll(userId, session.exportUnlockKey())
      writeBiometricUser(userId)
      wasReset.value = false
      enrolled.value = true
    } catch (error) {
      logEvent('touchid enable failed', error)
      throw error
    } finally {
      busy.value = false
    }
  }

  async function disable(): Promise<void> {
    busy.value = true
    try {
      if (session.userId) await forgetEnrolment(session.userId, facility())
    } finally {
      enrolled.value = false
      wasReset.value = false
      busy.value = false
    }
  }

  async function resetEnrolment(userId: string): Promise<TouchIdOutcome> {
    await forgetEnrolment(userId, facility())
    enrolled.value = false
    wasReset.value = true
    return 'reset'
  }

  async function outcomeOfShellFailure(error: BiometricError, userId: string): Promise<TouchIdOutcome> {
    logEvent('touchid unlock failed', error)
    switch (error.code) {
      case 'cancelled':
        return 'cancelled'
      case 'auth_failed':
        return 'failed'
      case 'invalidated':
      case 'not_found':
        return resetEnrolment(userId)
      default:
        return 'unavailable'
    }
  }

  async function unlock(): Promise<TouchIdOutcome> {
    const shell = facility()
    const userId = session.userId
    if (!shell || !userId || busy.value) return 'unavailable'
    busy.value = true
    try {
      let key: string
      try {
        key = await shell.unlock(userId)
      } catch (error) {
        if (error instanceof BiometricError) return await outcomeOfShellFailure(error, userId)
        throw error
      }
      try {
        await session.unlockWithKey(key)
        return 'unlocked'
      } catch (error) {
        if (!isRejectedKey(error)) throw error
        logEvent('touchid key rejected', error)
        return await resetEnrolment(userId)
      }
    } finally {
      busy.value = false
    }
  }

  return {
    availability: computed(() => availability.value),
    enrolled: computed(() => enrolled.value),
    busy: computed(() => busy.value),
    wasReset: computed(() => wasReset.value),
    bootTime: computed(() => bootTime.value),
    supported,
    canUse,
    offerable,
    refresh,
    enable,
    disable,
    unlock,
  }
})

export type TouchIdStore = ReturnType<typeof useTouchIdStore>
