export {
  applyFavoritesResource,
  emptyFavorites,
  type FavoritesResource,
  type FavoritesState,
} from './applyFavoritesResource'
export { deriveFavoritesKey } from './favoritesKey'
export { buildFavoritesRecord, FAVORITES_BLOCK_BYTES, openFavorites, sealFavorites, type FavoritesRecord } from './favoritesRecord'
