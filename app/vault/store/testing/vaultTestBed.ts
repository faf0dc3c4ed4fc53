import 'fake-indexeddb/auto'
import { IDBFactory } from 'fake-indexeddb'
import { createPinia } from 'pinia'
import { createApp } from 'vue'
import { ApiClient, type FetchImplementation } from '@/core/api/client'
import { createServerApi } from '@/core/api/endpoints'
import { initSodium } from '@/vault/crypto/sodium'
import { KeyRing } from '@/vault/keys/keyRing'
import { LocalDatabase } from '../localDatabase'
import { withStoreServices, type StoreServices } from '../storeServices'
import { useVaultStore } from '../vaultStore'
import { useSessionStore } from '@/core/session/sessionStore'

/**
 * One device: its own Pinia, API client, key ring and local database (a separate IndexedDB
 * namespace), so several devices of one user can run side by side in one test.
 */
export async function createDevice(fetch: FetchImplementation, base = 'http://vault.test/api/v1') {
  await initSodium()
  const pinia = createPinia()
  // Stores that use other stores find their Pinia through the app's injection context.
  createApp({}).use(pinia)
  const client = new ApiClient({ base, fetch, clientInfo: { version: '2.0.1', platform: 'desktop' } })
  const factory = new IDBFactory()
  const services: StoreServices = {
    client,
    api: createServerApi(client),
    database: new LocalDatabase(() => factory),
    keyRing: new KeyRing(),
    now: () => Date.now(),
  }
  return {
    pinia,
    services,
    vault: () => withStoreServices(services, () => useVaultStore(pinia)),
    session: () => withStoreServices(services, () => useSessionStore(pinia)),
  }
}
