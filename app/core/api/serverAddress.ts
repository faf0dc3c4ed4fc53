import { readonly, ref } from 'vue'
import { apiBaseFor, DEFAULT_BASE } from './client'
import { apiClient } from './sharedClient'

const address = ref<string | null>(null)

/** The address the shell stored, or null; in `web` the page's own origin serves the API. */
export const currentServerAddress = readonly(address)

/** Makes `serverAddress` the one the page talks to; null returns to the page's own origin. */
export function setCurrentServerAddress(serverAddress: string | null): void {
  address.value = serverAddress
  apiClient.setBaseUrl(serverAddress === null ? DEFAULT_BASE : apiBaseFor(serverAddress))
}
