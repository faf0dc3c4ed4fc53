import type { Envelope } from '@/vault/crypto/envelope'
import { openFavorites } from './favoritesRecord'

/** The server's favorites resource; null for a user who never saved favorites. */
export interface FavoritesResource {
  revision: number
  encrypted_favorites: Envelope
}

export interface FavoritesState {
  ids: readonly string[]
  /** Revision of the resource last applied; null while unknown. */
  revision: number | null
}

export const emptyFavorites: FavoritesState = Object.freeze({ ids: Object.freeze([]) as readonly string[], revision: null })

/**
 * Applies a resource from hydrate, sync or a conflict answer. An unreadable record never blocks the
 * vault: it reads as no favorites, and its revision is still recorded so the next save overwrites it.
 */
export function applyFavoritesResource(
  state: FavoritesState,
  resource: FavoritesResource | null | undefined,
  favoritesKey: Uint8Array,
  userId: string,
): FavoritesState {
  if (!resource) return emptyFavorites
  if (state.revision !== null && resource.revision === state.revision) return state
  let ids: string[]
  try {
    ids = openFavorites(favoritesKey, resource.encrypted_favorites, userId)
  } catch {
    ids = []
  }
  return { ids, revision: resource.revision }
}
