import type { Collection, CollectionRole, Item, Member, MembershipStatus } from '@/core/api/endpoints/wireTypes'
import { openCollectionMetadata, type CollectionMetadata } from '@/vault/collections/collectionMetadata'
import { isCryptoError, type CryptoErrorCode } from '@/vault/crypto/cryptoError'
import { unwrapKey } from '@/vault/crypto/wrappedKey'
import type { CollectionKeyEntry, Identity, KeyRing } from '@/vault/keys/keyRing'
import type { EntryRecord } from '@/vault/records/entryRecord'
import { openEntry } from '@/vault/records/sealEntry'

export const PENDING_COLLECTION_NAME = 'Neue geteilte Collection'
export const DAMAGED_COLLECTION_NAME = 'Collection nicht lesbar'
export const PLACEHOLDER_COLOR = '#5B5F69'

export type CollectionState = { kind: 'ok' | 'pending' | 'damaged'; name: string; color: string }

export interface CollectionView {
  id: string
  keyVersion: number
  needsKeyRotation: boolean
  isPersonal: boolean
  revision: number
  itemCount: number
  myRole: CollectionRole
  myStatus: MembershipStatus
  members: Member[]
  createdAt: string
  updatedAt: string
  state: CollectionState
}

interface EntryBase {
  id: string
  collectionId: string
  revision: number
  serverCreatedAt: string
  serverUpdatedAt: string
}

export type EntryState =
  | { kind: 'ok'; keyVersion: number; createdBy: string; updatedBy: string; payload: EntryRecord }
  | { kind: 'damaged'; reason: CryptoErrorCode }

export interface EntryView extends EntryBase {
  state: EntryState
}

export type OkEntryView = EntryBase & { state: Extract<EntryState, { kind: 'ok' }> }

export function isOkEntry(entry: EntryView): entry is OkEntryView {
  return entry.state.kind === 'ok'
}

function collectionView(resource: Collection, state: CollectionState): CollectionView {
  return {
    id: resource.id,
    keyVersion: resource.key_version,
    needsKeyRotation: resource.needs_key_rotation,
    isPersonal: resource.is_personal,
    revision: resource.revision,
    itemCount: resource.item_count,
    myRole: resource.my_role,
    myStatus: resource.my_status,
    members: resource.members ?? [],
    createdAt: resource.created_at,
    updatedAt: resource.updated_at,
    state,
  }
}

/** A collection resource that carries a key for this user. */
export type KeyedCollection = Collection & { my_wrapped_key: NonNullable<Collection['my_wrapped_key']> }

/** Whether the resource carries a key for this user at all (else the collection is pending). */
export function isKeyedForMe(resource: Collection): resource is KeyedCollection {
  return resource.my_status === 'active' && !!resource.my_wrapped_key
}

/**
 * Unwraps the collection key and opens the metadata, storing nothing. A crypto failure gives
 * null (the key, if unwrapped, is wiped); anything else is a fault and propagates.
 */
export function openCollectionKey(resource: KeyedCollection, identity: Identity): { key: Uint8Array; metadata: CollectionMetadata } | null {
  let key: Uint8Array | undefined
  try {
    key = unwrapKey(resource.my_wrapped_key, identity.publicKey, identity.privateKey)
    return { key, metadata: openCollectionMetadata(key, resource.encrypted_metadata, resource.id) }
  } catch (error) {
    if (key) key.fill(0)
    if (!isCryptoError(error)) throw error
    return null
  }
}

/**
 * Unwraps the collection key into the ring and opens the metadata. A crypto failure gives a
 * damaged view (and no key); anything else is a fault and propagates.
 */
export function decryptCollection(resource: Collection, ring: KeyRing): CollectionView {
  if (!isKeyedForMe(resource)) {
    ring.dropCollectionKey(resource.id)
    return collectionView(resource, { kind: 'pending', name: PENDING_COLLECTION_NAME, color: PLACEHOLDER_COLOR })
  }
  const opened = openCollectionKey(resource, ring.require())
  if (!opened) {
    ring.dropCollectionKey(resource.id)
    return collectionView(resource, { kind: 'damaged', name: DAMAGED_COLLECTION_NAME, color: PLACEHOLDER_COLOR })
  }
  ring.setCollectionKey(resource.id, opened.key, resource.key_version)
  return collectionView(resource, { kind: 'ok', name: opened.metadata.name, color: opened.metadata.color })
}

function entryBase(resource: Item): EntryBase {
  return {
    id: resource.id,
    collectionId: resource.collection_id,
    revision: resource.revision,
    serverCreatedAt: resource.created_at,
    serverUpdatedAt: resource.updated_at,
  }
}

/** An entry view from a record this client just sealed: no decryption round trip. */
export function okEntryView(resource: Item, payload: EntryRecord, keyVersion: number): OkEntryView {
  return {
    ...entryBase(resource),
    state: { kind: 'ok', keyVersion, createdBy: resource.created_by, updatedBy: resource.updated_by, payload },
  }
}

/** The collection's one current key opens the item; the item's own key version does not select it. */
export function decryptItem(resource: Item, ring: KeyRing): EntryView {
  return openItem(resource, ring.collectionKey(resource.collection_id))
}

/** The item opened with the given collection key; without a key, or without a payload, it is damaged. */
export function openItem(resource: Item, entry: CollectionKeyEntry | undefined): EntryView {
  if (!entry || !resource.encrypted_payload) {
    return { ...entryBase(resource), state: { kind: 'damaged', reason: 'decrypt_failed' } }
  }
  try {
    const payload = openEntry(entry.key, resource.encrypted_payload, resource.id, resource.collection_id)
    return okEntryView(resource, payload, resource.key_version ?? entry.version ?? 1)
  } catch (error) {
    if (!isCryptoError(error)) throw error
    return { ...entryBase(resource), state: { kind: 'damaged', reason: error.code } }
  }
}
