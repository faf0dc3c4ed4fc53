import type { Item } from '@/core/api/endpoints/wireTypes'

/** Base of the session and vault errors: a stable `code` to branch on and a built-in German message. */
export class AppError extends Error {
  override name = 'AppError'
  readonly code: string

  constructor(code: string, message: string) {
    super(message)
    this.code = code
  }
}

export class LockedError extends AppError {
  override name = 'LockedError'

  constructor(message = 'Coffermaster ist gesperrt.') {
    super('locked', message)
  }
}

export class WrongPasswordError extends AppError {
  override name = 'WrongPasswordError'

  constructor(message = 'Das Masterpasswort ist falsch.') {
    super('wrong_password', message)
  }
}

export class UnlockBlockedError extends AppError {
  override name = 'UnlockBlockedError'
  readonly seconds: number

  constructor(seconds: number) {
    super('unlock_blocked', `Zu viele Versuche. Warte ${seconds} Sekunden.`)
    this.seconds = seconds
  }
}

export class OfflineError extends AppError {
  override name = 'OfflineError'

  constructor(message = 'Offline: Änderungen sind nur mit Verbindung möglich.') {
    super('offline', message)
  }
}

export class NotAllowedError extends AppError {
  override name = 'NotAllowedError'

  constructor(message = 'Dafür fehlt dir die Berechtigung.') {
    super('not_allowed', message)
  }
}

export class NotFoundError extends AppError {
  override name = 'NotFoundError'

  constructor(message = 'Nicht gefunden.') {
    super('not_found', message)
  }
}

/** Key rotation gave up; nothing was changed on the server. */
export class RotationError extends AppError {
  override name = 'RotationError'

  constructor(message = 'Schlüssel konnte nicht erneuert werden. Es wurde nichts geändert.') {
    super('rotation_failed', message)
  }
}

/** A member's key differs from the confirmed one; renewing now would share the new key with it. */
export class RotationBlockedError extends AppError {
  override name = 'RotationBlockedError'
  readonly memberName: string

  constructor(memberName: string) {
    super('rotation_blocked', `Der Schlüssel von ${memberName} hat sich geändert. Der Schlüssel wird erst nach einem erneuten Vergleich des Prüfcodes erneuert.`)
    this.memberName = memberName
  }
}

/**
 * A save met a newer server version of the item. `current` is the server's item (a tombstone when
 * `deleted`), or null when the server sent none.
 */
export class ItemConflictError extends AppError {
  override name = 'ItemConflictError'
  readonly itemId: string
  readonly current: Item | null
  readonly deleted: boolean

  constructor(itemId: string, current: Item | null) {
    const deleted = current !== null && isTombstone(current)
    super('revision_conflict', deleted ? 'Dieser Eintrag wurde gelöscht.' : 'Dieser Eintrag wurde zwischenzeitlich geändert.')
    this.itemId = itemId
    this.current = current
    this.deleted = deleted
  }
}

export function isAppError(value: unknown, code?: string): value is AppError {
  return value instanceof AppError && (code === undefined || value.code === code)
}

export function isTombstone(item: Pick<Item, 'deleted' | 'encrypted_payload'>): boolean {
  return item.deleted || item.encrypted_payload === null
}
