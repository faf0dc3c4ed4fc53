import { ServerUrlError } from '@/core/api/serverUrlError'

export { ServerUrlError }

/** A failed update check or install; `code` is the shell's rejection text. */
export class UpdaterError extends Error {
  override readonly name = 'UpdaterError'

  constructor(readonly code: string) {
    super(code)
  }

  static fromShellRejection(rejection: unknown): UpdaterError {
    return new UpdaterError(typeof rejection === 'string' ? rejection : 'unknown')
  }
}

/** A failed biometric command; the shell rejects with `code:detail` (the detail may hold colons). */
export class BiometricError extends Error {
  override readonly name = 'BiometricError'

  constructor(
    readonly code: string,
    readonly detail = '',
  ) {
    super(detail ? `${code}:${detail}` : code)
  }

  static fromShellRejection(rejection: unknown): BiometricError {
    if (typeof rejection !== 'string') return new BiometricError('failed', 'invoke')
    const colon = rejection.indexOf(':')
    return colon < 0 ? new BiometricError(rejection) : new BiometricError(rejection.slice(0, colon), rejection.slice(colon + 1))
  }
}
