import { STORAGE_KEYS } from './keys'
import { readStored, readStoredObject, removeStored, writeStored, writeStoredJson } from './storage'

/** When the desktop page locks the vault on its own. */
export interface DesktopLockOptions {
  lockOnSleep: boolean
  lockOnScreenLock: boolean
  lockOnWindowClose: boolean
}

export const DEFAULT_DESKTOP_LOCK_OPTIONS: DesktopLockOptions = { lockOnSleep: true, lockOnScreenLock: true, lockOnWindowClose: false }

export function readDesktopLockOptions(): DesktopLockOptions {
  const stored = readStoredObject(STORAGE_KEYS.desktop)
  const read = (name: keyof DesktopLockOptions) => {
    const value = stored?.[name]
    return typeof value === 'boolean' ? value : DEFAULT_DESKTOP_LOCK_OPTIONS[name]
  }
  return { lockOnSleep: read('lockOnSleep'), lockOnScreenLock: read('lockOnScreenLock'), lockOnWindowClose: read('lockOnWindowClose') }
}

export function writeDesktopLockOptions(options: DesktopLockOptions): void {
  writeStoredJson(STORAGE_KEYS.desktop, {
    lockOnSleep: options.lockOnSleep,
    lockOnScreenLock: options.lockOnScreenLock,
    lockOnWindowClose: options.lockOnWindowClose,
  })
}

/** The user id biometric unlock is enrolled for on this device, or null. */
export function readBiometricUser(): string | null {
  const userId = readStored(STORAGE_KEYS.biometricUser)
  return userId ? userId : null
}

export function writeBiometricUser(userId: string): void {
  writeStored(STORAGE_KEYS.biometricUser, userId)
}

export function forgetBiometricUser(): void {
  removeStored(STORAGE_KEYS.biometricUser)
}

/** When the master password was last used, per user; biometric unlock is offered only for a while after it. */
export interface LastPasswordUse {
  userId: string
  /** Milliseconds since 1970. */
  at: number
}

export function readLastPasswordUse(): LastPasswordUse | null {
  const stored = readStoredObject(STORAGE_KEYS.lastPasswordUse)
  if (typeof stored?.userId !== 'string' || typeof stored.at !== 'number' || !Number.isFinite(stored.at)) return null
  return { userId: stored.userId, at: stored.at }
}

export function noteLastPasswordUse(userId: string, at: number = Date.now()): void {
  writeStoredJson(STORAGE_KEYS.lastPasswordUse, { userId, at })
}
