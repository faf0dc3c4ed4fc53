import type { RouteLocationRaw, RouteRecordNameGeneric } from 'vue-router'
import type { LibraryScope } from './uiStore'

/** The route of a list: a collection with its id, else the route named by the kind. */
export function scopeRoute(scope: LibraryScope): RouteLocationRaw {
  return scope.kind === 'collection' ? { name: 'collection', params: { collectionId: scope.id } } : { name: scope.kind }
}

/**
 * Where a changed search text leads: any text that is not blank opens the search list; an empty box
 * on the search list goes back to the list the user came from. A box holding only spaces stays
 * where it is, and so does everything else.
 */
export function searchRouteTarget(query: string, routeName: RouteRecordNameGeneric | null | undefined, scope: LibraryScope): RouteLocationRaw | null {
  const onSearch = routeName === 'search'
  if (query.trim() !== '' && !onSearch) return { name: 'search' }
  if (query === '' && onSearch) return scopeRoute(scope)
  return null
}

/** The n-th collection of the sidebar (1-based) for the `collection` shortcut; null when there is none. */
export function nthCollectionRoute(collectionIds: readonly string[], n: number): RouteLocationRaw | null {
  const id = Number.isInteger(n) && n >= 1 ? collectionIds[n - 1] : undefined
  return id === undefined ? null : { name: 'collection', params: { collectionId: id } }
}
