import { wipe } from '@/vault/crypto/encoding'
import { LockedError } from '@/vault/errors/appError'
import { deriveFavoritesKey } from '@/vault/favorites/favoritesKey'

export interface Identity {
  userId: string
  publicKey: Uint8Array
  privateKey: Uint8Array
  masterKey: Uint8Array
  favoritesKey: Uint8Array
}

export interface CollectionKeyEntry {
  key: Uint8Array
  version: number
}

/**
 * The only holder of the open vault's keys. Keys handed in are owned from then on: the ring wipes
 * whatever it replaces or drops, and everything on lock and sign-out.
 */
export class KeyRing {
  private identity: Identity | null = null
  private readonly collectionKeys = new Map<string, CollectionKeyEntry>()

  get isOpen(): boolean {
    return this.identity !== null
  }

  get userId(): string | null {
    return this.identity?.userId ?? null
  }

  get collectionKeyCount(): number {
    return this.collectionKeys.size
  }

  /** Wipes whatever it held before, so no key of an earlier identity survives. */
  open(userId: string, publicKey: Uint8Array, privateKey: Uint8Array, masterKey: Uint8Array): void {
    this.wipe()
    this.identity = { userId, publicKey, privateKey, masterKey, favoritesKey: deriveFavoritesKey(privateKey) }
  }

  require(): Identity {
    if (!this.identity) throw new LockedError()
    return this.identity
  }

  replaceMasterKey(masterKey: Uint8Array): void {
    const identity = this.require()
    if (identity.masterKey !== masterKey) wipe(identity.masterKey)
    identity.masterKey = masterKey
  }

  setCollectionKey(collectionId: string, key: Uint8Array, version: number): void {
    const previous = this.collectionKeys.get(collectionId)
    if (previous && previous.key !== key) wipe(previous.key)
    this.collectionKeys.set(collectionId, { key, version })
  }

  collectionKey(collectionId: string): CollectionKeyEntry | undefined {
    return this.collectionKeys.get(collectionId)
  }

  dropCollectionKey(collectionId: string): void {
    const entry = this.collectionKeys.get(collectionId)
    if (!entry) return
    wipe(entry.key)
    this.collectionKeys.delete(collectionId)
  }

  wipe(): void {
    for (const entry of this.collectionKeys.values()) wipe(entry.key)
    this.collectionKeys.clear()
    if (this.identity) {
      const { masterKey, privateKey, favoritesKey, publicKey } = this.identity
      wipe(masterKey, privateKey, favoritesKey, publicKey)
      this.identity = null
    }
  }
}

/** The page's one key ring. */
export const keyRing = new KeyRing()
