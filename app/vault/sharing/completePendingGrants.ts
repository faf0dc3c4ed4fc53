import { isApiError } from '@/core/api/apiError'
import type { ServerApi } from '@/core/api/endpoints'
import type { PendingGrant } from '@/core/api/endpoints/wireTypes'
import { fromBase64Url } from '@/vault/crypto/encoding'
import { wrapKeyForRecipient, PUBLIC_KEY_BYTES } from '@/vault/crypto/wrappedKey'
import type { KeyRing } from '@/vault/keys/keyRing'
import type { VerifiedKey } from '@/vault/store/localDatabase'
import type { CollectionView } from '@/vault/store/views'

export type GrantSkipReason = 'not_active_owner' | 'self' | 'key_version' | 'verified_key_changed' | 'invalid_public_key' | string

export interface GrantOutcome {
  granted: PendingGrant[]
  skipped: { grant: PendingGrant; reason: GrantSkipReason }[]
}

export interface GrantContext {
  api: Pick<ServerApi, 'grantKey'>
  keyRing: KeyRing
  collectionById: (id: string) => CollectionView | undefined
  verifiedKeys: ReadonlyMap<string, VerifiedKey>
}

/** Why this client must not send the grant, or null when it may. */
function skipReason(grant: PendingGrant, context: GrantContext): GrantSkipReason | null {
  const collection = context.collectionById(grant.collection_id)
  if (!collection || collection.myRole !== 'owner' || collection.myStatus !== 'active') return 'not_active_owner'
  if (grant.user_id === context.keyRing.userId) return 'self'
  const key = context.keyRing.collectionKey(grant.collection_id)
  if (!key || key.version !== grant.key_version || collection.keyVersion !== grant.key_version) return 'key_version'
  // A changed key is never granted automatically: it could be a server handing out its own key.
  const verified = context.verifiedKeys.get(grant.user_id)
  if (verified && verified.public_key !== grant.public_key) return 'verified_key_changed'
  try {
    fromBase64Url(grant.public_key, PUBLIC_KEY_BYTES)
  } catch {
    return 'invalid_public_key'
  }
  return null
}

/**
 * Hands the collection key to members who joined through an invitation, in order. A refusal with
 * 403, 404 or 409 (another owner was faster, the member left) skips the grant; anything else fails.
 */
export async function completePendingGrants(grants: readonly PendingGrant[], context: GrantContext): Promise<GrantOutcome> {
  const outcome: GrantOutcome = { granted: [], skipped: [] }
  for (const grant of grants) {
    const reason = skipReason(grant, context)
    if (reason) {
      outcome.skipped.push({ grant, reason })
      continue
    }
    const key = context.keyRing.collectionKey(grant.collection_id)!
    try {
      await context.api.grantKey(grant.collection_id, grant.user_id, wrapKeyForRecipient(key.key, grant.public_key), grant.key_version)
      outcome.granted.push(grant)
    } catch (error) {
      if (isApiError(error) && [403, 404, 409].includes(error.status)) outcome.skipped.push({ grant, reason: error.code })
      else throw error
    }
  }
  return outcome
}
