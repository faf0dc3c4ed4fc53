import { forgetBiometricUser, noteLastPasswordUse, readBiometricUser } from '@/core/preferences/deviceKeys'

/**
 * What the session asks of features built elsewhere (clipboard, biometric unlock). The start
 * sequence plugs the real ones in; the defaults keep the bookkeeping that needs no shell.
 */
export interface SessionHooks {
  /** Empties the clipboard if it still holds what this page copied. */
  clearClipboard: () => Promise<void> | void
  /** Forgets the biometric enrolment of that account. */
  forgetBiometric: (userId: string) => Promise<void> | void
  /** After a password change: stores the new key for biometric unlock when it is enrolled. */
  reenrolBiometric: (userId: string, unlockKey: string) => Promise<void> | void
  notePasswordUse: (userId: string) => void
}

export const defaultSessionHooks: SessionHooks = {
  clearClipboard: () => undefined,
  forgetBiometric: (userId) => {
    if (readBiometricUser() === userId) forgetBiometricUser()
  },
  reenrolBiometric: () => undefined,
  notePasswordUse: (userId) => noteLastPasswordUse(userId),
}

const hooks: SessionHooks = { ...defaultSessionHooks }

export function configureSessionHooks(changes: Partial<SessionHooks>): void {
  Object.assign(hooks, changes)
}

export function sessionHooks(): SessionHooks {
  return hooks
}
