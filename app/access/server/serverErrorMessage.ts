import { ServerUrlError } from '@/core/api/serverUrlError'

/**
 * The catalogue key for a failed connection. Only a `ServerUrlError` names its cause; anything
 * else (a shell that failed in an unexpected way) is reported as a failure to save the address.
 */
export function serverErrorKey(error: unknown): string {
  const code = error instanceof ServerUrlError ? error.code : 'io'
  return `desktop.server.error.${code}`
}
