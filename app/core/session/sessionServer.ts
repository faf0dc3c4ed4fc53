import type { ApiClient } from '@/core/api/client'

/** Host (with port) of the server a session belongs to: the page's own in `web`, else the API base's. */
export function sessionServerOf(client: ApiClient, pageLocation: { host: string } | undefined = globalThis.location): string {
  try {
    return new URL(client.baseUrl).host
  } catch {
    return pageLocation?.host ?? ''
  }
}
