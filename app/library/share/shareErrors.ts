import { isApiError } from '@/core/api/apiError'
import { messageFor } from '@/core/api/messages'

/** A failure as the dialog shows it: the message, and the server's code with the HTTP status. */
export function shareErrorText(error: unknown, t: (key: string, values?: Record<string, unknown>) => string): string {
  const message = messageFor(error)
  return isApiError(error) ? t('share.errorWithCode', { message, code: `${error.code}/${error.status}` }) : message
}
