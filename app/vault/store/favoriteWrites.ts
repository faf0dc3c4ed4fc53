import { isApiError } from '@/core/api/apiError'
import type { Favorites } from '@/core/api/endpoints/wireTypes'
import { AppError, NotFoundError } from '@/vault/errors/appError'
import { sealFavorites } from '@/vault/favorites/favoritesRecord'
import type { StoreServices } from '@/core/storeServices'
import type { WriteContext } from './vaultStore'
import type { VaultMemory } from './vaultMemory'

const ATTEMPTS = 3

export interface FavoriteWriteDeps {
  services: StoreServices
  memory: VaultMemory
  runWrite: <T>(operation: (context: WriteContext) => Promise<T>) => Promise<T>
}

/**
 * Changes the one favorites record shared by all of the user's devices. A conflict re-reads the
 * server's list and re-applies this single change on top, so concurrent changes both survive.
 */
export function createFavoriteWrites({ services, memory, runWrite }: FavoriteWriteDeps) {
  async function change(context: WriteContext, edit: (ids: Set<string>) => void): Promise<void> {
    for (let attempt = 1; attempt <= ATTEMPTS; attempt++) {
      const ids = new Set(memory.favorites.ids)
      edit(ids)
      for (const id of ids) if (!memory.entriesById.has(id)) ids.delete(id)
      const identity = services.keyRing.require()
      const sealed = sealFavorites(identity.favoritesKey, ids, identity.userId)
      try {
        const saved = await services.api.putFavorites(memory.favorites.revision, sealed)
        await services.database.storeFavorites(saved)
        if (!context.current()) return
        memory.favorites = { ids: [...ids].sort(), revision: saved.revision }
        memory.publish()
        return
      } catch (error) {
        if (!isApiError(error) || error.code !== 'revision_conflict') throw error
        memory.favorites = { ids: memory.favorites.ids, revision: null }
        memory.applyFavorites((error.details?.current as Favorites | null | undefined) ?? null)
        await context.sync()
        if (!context.current()) return
      }
    }
    throw new AppError('favorites_conflict', 'Favoriten konnten nicht gespeichert werden. Bitte versuche es erneut.')
  }

  function setFavorite(itemId: string, on: boolean): Promise<void> {
    return runWrite(async (context) => {
      if (!memory.entriesById.has(itemId)) throw new NotFoundError('Dieser Eintrag existiert nicht mehr.')
      if (memory.favorites.ids.includes(itemId) === on) return
      await change(context, (ids) => (on ? ids.add(itemId) : ids.delete(itemId)))
    })
  }

  function toggleFavorite(itemId: string): Promise<void> {
    return setFavorite(itemId, !memory.favorites.ids.includes(itemId))
  }

  /** After a move the entry has a new id; the favorite follows it. */
  function replaceFavorite(context: WriteContext, oldId: string, newId: string): Promise<void> {
    return change(context, (ids) => {
      ids.delete(oldId)
      ids.add(newId)
    })
  }

  return { setFavorite, toggleFavorite, replaceFavorite }
}
