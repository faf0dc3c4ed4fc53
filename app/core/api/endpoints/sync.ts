import type { ApiClient } from '../client'
import type { Collection, Envelope, Favorites, Item, PendingGrant, PublicUser } from './wireTypes'
import { isApiError } from '../apiError'

export interface SyncAnswer {
  /** The new cursor. */
  revision: number
  collections: Collection[]
  /** Items to store or replace, tombstones among them. */
  items: Item[]
  removed_collection_ids: string[]
  /** Collections whose stored items are dropped before this answer's items are applied. */
  full_collection_ids: string[]
  favorites: Favorites | null
  pending_grants: PendingGrant[]
}

export function syncEndpoints(client: ApiClient) {
  return {
    /** Everything changed since `since`; 0 asks for everything. */
    async sync(since: number): Promise<SyncAnswer> {
      return client.request<SyncAnswer>({ path: '/sync', query: { since } })
    },

    /** Fails with `revision_conflict` carrying the server's favorites in `details.current`. */
    async putFavorites(expectedRevision: number | null, encryptedFavorites: Envelope): Promise<Favorites> {
      return client.request<Favorites>({
        method: 'PUT',
        path: '/favorites',
        body: { expected_revision: expectedRevision, encrypted_favorites: encryptedFavorites },
      })
    },

    /** The person with that address, or null when there is none (`user_not_found` is an answer, not a failure). */
    async lookupUser(email: string): Promise<PublicUser | null> {
      try {
        const answer = await client.request<{ user: PublicUser }>({ path: '/users/lookup', query: { email: email.trim() } })
        return answer.user
      } catch (error) {
        if (isApiError(error) && error.code === 'user_not_found') return null
        throw error
      }
    },
  }
}
