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

/**
 * A real server with one user set up on a laptop and signed in on a desktop, both synced: the
 * start of every test of one person on two devices. Stop `server` after the file.
 */
export async function startTwoDevices(account = { name: 'Ada', email: 'ada@example.org', password: 'correct horse battery staple' }) {
  // Loaded here, not at the top: the stand-in devices of the other tests need no server process.
  const { FAST_TEST_CONFIG, startReferenceServer } = await import('@/core/api/testing/referenceServer')
  const server = await startReferenceServer({ config: FAST_TEST_CONFIG })
  const laptop = await createServerDevice(server.address)
  const pending = await laptop.session.prepareSetup({ ...account, deviceName: 'Laptop' })
  await pending.submit()
  const desktop = await createServerDevice(server.address)
  await desktop.session.login(account.email, account.password, 'Desktop')
  await Promise.all([laptop.vault.syncNow(), desktop.vault.syncNow()])
  return { server, laptop, desktop }
}
