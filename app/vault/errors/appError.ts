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
