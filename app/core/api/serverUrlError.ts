/** Why a server address was refused; the screens show `desktop.server.error.<code>`. */
export type ServerUrlErrorCode =
  | 'empty'
  | 'invalid'
  | 'scheme_not_allowed'
  | 'credentials_not_allowed'
  | 'path_not_allowed'
  | 'io'
  | 'unsupported'
  | 'unreachable'

const SHELL_CODES: readonly ServerUrlErrorCode[] = ['empty', 'invalid', 'scheme_not_allowed', 'credentials_not_allowed', 'path_not_allowed']

export class ServerUrlError extends Error {
  override readonly name = 'ServerUrlError'

  constructor(readonly code: ServerUrlErrorCode) {
    super(code)
  }

  /** The shell rejects with a plain text; anything it does not name is a storage failure. */
  static fromShellRejection(rejection: unknown): ServerUrlError {
    const known = SHELL_CODES.find((code) => code === rejection)
    return new ServerUrlError(known ?? 'io')
  }
}
