import { hasMessage, translate, translateList } from '@/i18n/i18n'
import { isJsonObject } from './jsonObject'

/**
 * The one way screens turn a failure into words: by its code, through the catalogues, never by
 * showing a server's raw text.
 */

const GENERIC = 'errors.generic'

// Rules about encodings and ids describe what the page itself produced wrongly; the user cannot fix them.
const TECHNICAL_RULES = new Set(['envelope', 'sealed_envelope', 'base64_url_bytes', 'lowercase_uuid'])

type ErrorLike = Record<string, unknown>

function isObject(value: unknown): value is ErrorLike {
  return typeof value === 'object' && value !== null
}

function numberOrUndefined(value: unknown): number | undefined {
  return typeof value === 'number' && Number.isFinite(value) ? value : undefined
}

export interface WaitingTime {
  seconds?: number
  retryAfter?: number
}

/** The message for an error code, or null when the catalogues have none. */
export function codeMessage(code: string, { seconds, retryAfter }: WaitingTime = {}): string | null {
  const wait = seconds ?? retryAfter
  if (wait !== undefined && wait > 0 && (code === 'rate_limited' || code === 'unlock_blocked')) {
    const key = code === 'rate_limited' ? 'errors.code.rate_limited_wait' : 'errors.code.unlock_blocked'
    const n = Math.ceil(wait)
    return translate(key, { n }, n)
  }
  const key = `errors.code.${code}`
  // The waiting form only makes sense with a number of seconds.
  if (code === 'rate_limited_wait' || !hasMessage(key)) return null
  return translate(key, {}, 1)
}

/** The message a screen shows for any failure. */
export function messageFor(error: unknown): string {
  if (!isObject(error)) return translate(GENERIC)
  if (error.name === 'ItemConflictError') {
    return translate(error.deleted === true ? 'errors.code.item_deleted' : 'errors.code.item_conflict')
  }
  if (error.name === 'PayloadValidationError') return translate('errors.code.validation_failed')
  if (typeof error.code === 'string') {
    const message = codeMessage(error.code, {
      seconds: numberOrUndefined(error.seconds),
      retryAfter: numberOrUndefined(error.retryAfter),
    })
    if (message !== null) return message
  }
  return translate(GENERIC)
}

function ruleMessage(entry: unknown): string {
  const first = Array.isArray(entry) ? entry[0] : undefined
  if (!isObject(first) || typeof first.rule !== 'string' || TECHNICAL_RULES.has(first.rule)) return translate(GENERIC)
  const key = `validation.${first.rule}`
  if (!hasMessage(key)) return translate(GENERIC)
  const params = Array.isArray(first.params) ? first.params : []
  const count = numberOrUndefined(params[0])
  return translateList(key, params, count)
}

function mapOf(value: unknown): ErrorLike {
  return isJsonObject(value) ? value : {}
}

/** A message per invalid field: the first failed rule's message, else the field's own message. */
export function fieldMessages(error: unknown): Record<string, string> {
  if (!isObject(error)) return {}
  const messages: Record<string, string> = {}
  for (const [field, rules] of Object.entries(mapOf(error.fieldRules))) {
    messages[field] = ruleMessage(rules)
  }
  const fields = { ...mapOf(error.fields), ...mapOf(error.fieldErrors) }
  for (const field of Object.keys(fields)) {
    if (Object.hasOwn(messages, field)) continue
    const key = `errors.fields.${field}`
    messages[field] = translate(hasMessage(key) ? key : 'errors.fields.generic')
  }
  return messages
}
