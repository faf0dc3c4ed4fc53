import { isApiError } from '@/core/api/apiError'

/** `<code>/<status>` for server errors, the `code` of other coded errors, else the class name. */
export function failureReason(error: unknown): string {
  if (isApiError(error)) return `${error.code}/${error.status}`
  if (typeof error === 'object' && error !== null) {
    const code = (error as { code?: unknown }).code
    if (typeof code === 'string' && code !== '') return code
    if (error instanceof Error) return error.name || error.constructor.name || 'unknown'
  }
  return 'unknown'
}
