import type { SessionGrant } from '@/core/api/endpoints/wireTypes'
import { AppError } from '@/vault/errors/appError'
import { wipeRegistrationSecrets, type Registration, type RegistrationSecrets } from '@/vault/keys/registration'

export const REGISTRATION_USED = 'Die Registrierung wurde bereits abgeschlossen oder verworfen.'

/** A new account built locally: its words are shown before anything is sent. */
export interface PendingAccount {
  readonly words: readonly string[]
  readonly mnemonic: string
  discard(): void
  submit(): Promise<void>
}

/**
 * Holds the new account's keys until it is submitted or discarded. A failed submission leaves it
 * usable, so the user can try again with the same recovery words.
 */
export function createPendingAccount(
  registration: Registration,
  send: (registration: Registration) => Promise<SessionGrant>,
  establish: (grant: SessionGrant, secrets: RegistrationSecrets) => Promise<void>,
  setBusy: (busy: boolean) => void,
): PendingAccount {
  let used = false
  return {
    words: registration.words,
    mnemonic: registration.mnemonic,
    discard() {
      if (used) return
      used = true
      wipeRegistrationSecrets(registration.secrets)
    },
    async submit() {
      if (used) throw new AppError('registration_used', REGISTRATION_USED)
      setBusy(true)
      try {
        const grant = await send(registration)
        used = true
        await establish(grant, registration.secrets)
      } finally {
        setBusy(false)
      }
    },
  }
}
