import { createPinia } from 'pinia'
import { createApp } from 'vue'
import { ApiClient } from '@/core/api/client'
import { currentClientInfo } from '@/core/api/clientIdentity'
import { createServerApi } from '@/core/api/endpoints'
import { toBase64Url } from '@/vault/crypto/encoding'
import { generateSymmetricKey } from '@/vault/crypto/envelope'
import { generateKeyPair } from '@/vault/crypto/keyPair'
import { KeyRing } from '@/vault/keys/keyRing'
import { LocalDatabase } from '@/vault/store/localDatabase'
import { withStoreServices, type StoreServices } from '@/core/storeServices'
import { useVaultStore } from '@/vault/store/vaultStore'

/**
 * The page's vault store on the browser's own IndexedDB and a key ring opened with a fresh key
 * pair, the way a signed-in page holds them; the API client talks to the serving origin.
 */
export function createBenchDevice(userId: string, token: string | null) {
  const pinia = createPinia()
  createApp({}).use(pinia)
  const client = new ApiClient({ base: `${location.origin}/api/v1`, clientInfo: currentClientInfo() })
  client.setToken(token)
  const services: StoreServices = {
    client,
    api: createServerApi(client),
    database: new LocalDatabase(),
    keyRing: new KeyRing(),
    now: () => Date.now(),
  }
  const pair = generateKeyPair()
  services.keyRing.open(userId, pair.publicKey, pair.privateKey, generateSymmetricKey())
  return {
    services,
    publicKey: toBase64Url(pair.publicKey),
    vault: withStoreServices(services, () => useVaultStore(pinia)),
  }
}

export type BenchDevice = ReturnType<typeof createBenchDevice>
