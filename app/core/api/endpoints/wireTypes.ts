/**
 * The shapes on the wire, limited to the members the client sends or reads. Binary values are
 * URL-safe Base64 texts without padding; ids are lower-case UUID texts; times are ISO 8601 texts.
 */

import type { Envelope } from '@/vault/crypto/envelope'
import type { WrappedKey } from '@/vault/crypto/wrappedKey'

/** Authenticated encryption under a symmetric key: `{v, n, c}`. */
export type { Envelope }

/** A key sealed to an X25519 public key: `{v, c}`. */
export type SealedEnvelope = WrappedKey

export interface Kdf {
  algorithm: 'argon2id13'
  opslimit: number
  memlimit: number
}

export type AccountRole = 'admin' | 'user'
export type CollectionRole = 'owner' | 'editor' | 'reader'
export type MembershipStatus = 'active' | 'pending'

export interface Account {
  id: string
  email: string
  name: string
  role: AccountRole
  color: string | null
  language: string
  theme: string
  salt: string
  kdf: Kdf
  public_key: string
  encrypted_private_key: Envelope
  encrypted_recovery_key: Envelope
  /** When the recovery words were made (ISO 8601); absent from servers that do not keep it. */
  recovery_key_created_at?: string | null
}

export interface SessionGrant {
  token: string
  account: Account
}

/** Everything a new account brings along; built by the key hierarchy. */
export interface AccountBundle {
  name: string
  kdf: Kdf
  salt: string
  auth_hash: string
  public_key: string
  encrypted_private_key: Envelope
  recovery_encrypted_private_key: Envelope
  encrypted_recovery_key: Envelope
  recovery_auth_hash: string
  private_collection: { id: string; encrypted_metadata: Envelope; wrapped_key: SealedEnvelope }
  device_name: string
}

export interface Member {
  user_id: string
  name: string
  email: string
  public_key: string
  role: CollectionRole
  status: MembershipStatus
}

export interface Collection {
  id: string
  key_version: number
  needs_key_rotation: boolean
  is_personal: boolean
  revision: number
  item_count: number
  my_role: CollectionRole
  my_status: MembershipStatus
  my_wrapped_key: SealedEnvelope | null
  encrypted_metadata: Envelope
  members: Member[]
  created_at: string
  updated_at: string
}

export interface Item {
  id: string
  collection_id: string
  revision: number
  /** Absent on older records: the collection's current key version applies. */
  key_version?: number
  created_by: string
  updated_by: string
  created_at: string
  updated_at: string
  encrypted_payload: Envelope | null
  deleted: boolean
}

export interface Favorites {
  revision: number
  encrypted_favorites: Envelope
}

export interface PendingGrant {
  collection_id: string
  user_id: string
  key_version: number
  public_key: string
}

export interface CollectionInvitation {
  id: string
  email: string
  name?: string
  role: CollectionRole
  /** `pending`, `expired`, or a state the client does not show. */
  status: string
  expires_at: string
  mail_sent: boolean
}

export interface DeletionPreviewCollection {
  collection_id: string
  /** `delete`, `successor_required`, or any other value meaning the collection stays. */
  outcome: string
  requester_role: CollectionRole
  item_count: number
  candidates: { user_id: string; name: string }[]
}

export interface DeletionPreview {
  user: { name: string }
  is_last_admin: boolean
  collections: DeletionPreviewCollection[]
}

export interface SuccessorChoice {
  collection_id: string
  user_id: string
}

export interface AdminUser {
  id: string
  name: string
  email: string
  color?: string | null
  role: AccountRole
  is_self: boolean
  collections_count: number
  last_activity_at: string | null
}

export interface AdminInvitation {
  id: string
  email: string
  status: string
  created_at: string
}

/** The public data of a person, as lookups and `user_exists` answers carry it. */
export interface PublicUser {
  id: string
  name: string
  public_key: string
}
