import type { ApiClient } from '@/core/api/client'
import type { ServerApi } from '@/core/api/endpoints'
import { api as pageApi, apiClient as pageClient } from '@/core/api/sharedClient'
import { keyRing as pageKeyRing, type KeyRing } from '@/vault/keys/keyRing'
import { localDatabase as pageDatabase, type LocalDatabase } from '@/vault/store/localDatabase'

/**
 * What the session and vault stores work with. The page uses its singletons; tests give each
 * device its own set, so two devices of one user can live in one process.
 */
export interface StoreServices {
  client: ApiClient
  api: ServerApi
  database: LocalDatabase
  keyRing: KeyRing
  now: () => number
}

const pageServices: StoreServices = {
  client: pageClient,
  api: pageApi,
  database: pageDatabase,
  keyRing: pageKeyRing,
  now: () => Date.now(),
}

let creating: StoreServices | null = null

/**
 * Creates stores (the first `useXStore(pinia)` call of a Pinia) that work with `services`
 * instead of the page's singletons. Stores created inside keep them for their life.
 */
export function withStoreServices<T>(services: StoreServices, create: () => T): T {
  const previous = creating
  creating = services
  try {
    return create()
  } finally {
    creating = previous
  }
}

/** Called inside a store's setup. */
export function storeServices(): StoreServices {
  return creating ?? pageServices
}
