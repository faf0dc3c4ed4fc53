import 'fake-indexeddb/auto'
import { IDBFactory } from 'fake-indexeddb'
import { createPinia, type Pinia } from 'pinia'
import { createApp } from 'vue'
import { ApiClient, apiBaseFor, type FetchImplementation } from '@/core/api/client'
import { createServerApi } from '@/core/api/endpoints'
import { initSodium } from '@/vault/crypto/sodium'
import { KeyRing } from '@/vault/keys/keyRing'
import { LocalDatabase } from '@/vault/store/localDatabase'
import { withStoreServices, type StoreServices } from '@/core/storeServices'
import { useVaultStore } from '@/vault/store/vaultStore'
import { useSessionStore } from '@/core/session/sessionStore'
import { useSharingStore } from '@/vault/sharing/sharingStore'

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
    sharing: () => withStoreServices(services, () => useSharingStore(pinia)),
    /** Any other store of this device, e.g. `device.use(useAccountStore)`. */
    use: <T>(useStore: (pinia: Pinia) => T): T => withStoreServices(services, () => useStore(pinia)),
  }
}

/** A device that talks to a real server at `address`, with its stores created. */
export async function createServerDevice(address: string) {
  const device = await createDevice((input, init) => fetch(input, init), apiBaseFor(address))
  return { ...device, session: device.session(), vault: device.vault(), sharing: device.sharing() }
}

export type ServerDevice = Awaited<ReturnType<typeof createServerDevice>>
