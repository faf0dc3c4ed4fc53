import { ApiClient, apiBaseFor, type ClientInfo, type FetchImplementation } from './client'
import { isApiError } from './apiError'
import { isJsonObject } from './jsonObject'
import { currentClientInfo } from './clientIdentity'

export const PROBE_TIMEOUT_MS = 8000

export interface ProbeOptions {
  clientInfo?: ClientInfo
  fetch?: FetchImplementation
}

/**
 * Asks `<address>/api/v1/meta` whether a Coffermaster server answers there. A server that refuses
 * this client as too old (426) is still the right server: the user can connect and update.
 */
export async function probe(address: string, timeoutMs = PROBE_TIMEOUT_MS, options: ProbeOptions = {}): Promise<boolean> {
  const client = new ApiClient({
    base: apiBaseFor(address),
    clientInfo: options.clientInfo ?? currentClientInfo(),
    timeoutMs,
    fetch: options.fetch,
  })
  try {
    const meta = await client.request({ path: '/meta', auth: false })
    return isJsonObject(meta) && 'api_version' in meta
  } catch (error) {
    return isApiError(error) && error.status === 426
  }
}
