import { isJsonObject } from './jsonObject'

/** A field's first failed validation rule as the server reports it: `{rule, params}`. */
export interface FieldRule {
  rule: string
  params?: unknown[]
}

export interface ApiErrorInit {
  code: string
  status: number
  message: string
  details?: Record<string, unknown>
  retryAfter?: number
  body?: unknown
}

/**
 * Every failure of a server request, whatever its cause, arrives as this one error type.
 * Callers branch on `code`; `status` is 0 when no answer arrived at all.
 */
export class ApiError extends Error {
  override readonly name = 'ApiError'
  readonly code: string
  readonly status: number
  readonly details: Record<string, unknown> | undefined
  readonly retryAfter: number | undefined
  /** The parsed answer body, kept for the rare endpoint that treats an error answer as a result. */
  readonly body: unknown

  constructor(init: ApiErrorInit) {
    super(init.message)
    this.code = init.code
    this.status = init.status
    this.details = init.details
    this.retryAfter = init.retryAfter
    this.body = init.body
  }

  /** Names of the invalid fields (`details.fields`). */
  get fieldErrors(): Record<string, unknown> {
    const fields = this.details?.fields
    return isJsonObject(fields) ? fields : {}
  }

  /** Failed rules per field (`details.rules`); the first entry of each list counts. */
  get fieldRules(): Record<string, unknown> {
    const rules = this.details?.rules
    return isJsonObject(rules) ? rules : {}
  }
}

export function isApiError(value: unknown): value is ApiError {
  return value instanceof ApiError
}

export const NETWORK_ERROR_MESSAGE = 'Keine Verbindung zum Server.'
export const INVALID_RESPONSE_MESSAGE = 'Die Antwort des Servers ist ungültig.'
export const UNEXPECTED_ANSWER_MESSAGE = 'Der Server ist nicht erreichbar oder hat unerwartet geantwortet.'

export function networkError(): ApiError {
  return new ApiError({ code: 'network_error', status: 0, message: NETWORK_ERROR_MESSAGE })
}

function positiveSeconds(value: unknown): number | undefined {
  const seconds = typeof value === 'number' ? value : typeof value === 'string' && value.trim() !== '' ? Number(value) : NaN
  return Number.isFinite(seconds) && seconds > 0 ? seconds : undefined
}

/**
 * Builds the error for a failing answer from its status, its `Retry-After` header and its parsed
 * body (undefined when it had none). Proxies answer with HTML pages, so a body without the server's
 * envelope still yields a usable error.
 */
export function errorFromAnswer(status: number, retryAfterHeader: string | null, body: unknown): ApiError {
  let retryAfter = positiveSeconds(retryAfterHeader)
  const envelope = isJsonObject(body) && isJsonObject(body.error) ? body.error : undefined
  if (envelope) {
    const details = isJsonObject(envelope.details) ? envelope.details : undefined
    if (retryAfter === undefined && typeof details?.retry_after === 'number' && Number.isFinite(details.retry_after)) {
      retryAfter = details.retry_after
    }
    return new ApiError({
      code: typeof envelope.code === 'string' ? envelope.code : 'server_error',
      status,
      message: typeof envelope.message === 'string' ? envelope.message : `Fehler ${status}`,
      details,
      retryAfter,
      body,
    })
  }
  return new ApiError({
    code: status === 401 ? 'unauthenticated' : 'server_error',
    status,
    message: UNEXPECTED_ANSWER_MESSAGE,
    details: isJsonObject(body) ? body : undefined,
    retryAfter,
    body,
  })
}
