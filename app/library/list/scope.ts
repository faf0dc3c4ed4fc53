import type { RouteLocationRaw } from 'vue-router'
import { scopeKey, type LibraryScope } from '@/library/frame/uiStore'

/** The list the library shows: one of the remembered lists, or the search results. */
export type ListScope = LibraryScope | { kind: 'search' }

export { scopeKey }

/** What the scope depends on in the route. */
export interface ScopeRoute {
  name: string | symbol | null | undefined
  params: Record<string, string | string[] | undefined>
}

/** What the scope needs to know about the vault. */
export interface ScopeLookups {
  collectionExists: (id: string) => boolean
  /** The collection of an entry, or undefined for an unknown entry. */
  entryCollectionId: (id: string) => string | undefined
}

/** The two routes of the editor; the list keeps showing the remembered list behind them. */
export function isEditorRoute(name: ScopeRoute['name']): boolean {
  return name === 'entry-new' || name === 'entry-edit'
}

export function routeParam(route: ScopeRoute, name: string): string | undefined {
  const value = route.params[name]
  const text = Array.isArray(value) ? value[0] : value
  return text ? text : undefined
}

/**
 * Which list a route shows. The editor routes keep the list the user came from, except that
 * editing an entry of another collection shows that collection, and a new entry never stays on
 * a collection that is gone.
 */
export function scopeFromRoute(route: ScopeRoute, remembered: LibraryScope, lookups: ScopeLookups): ListScope {
  switch (route.name) {
    case 'favorites':
      return { kind: 'favorites' }
    case 'search':
      return { kind: 'search' }
    case 'collection': {
      const id = routeParam(route, 'collectionId')
      return id ? { kind: 'collection', id } : { kind: 'all' }
    }
    case 'entry-edit': {
      if (remembered.kind !== 'collection') return remembered
      const entryId = routeParam(route, 'entryId')
      const entryCollection = entryId ? lookups.entryCollectionId(entryId) : undefined
      return entryCollection && entryCollection !== remembered.id ? { kind: 'collection', id: entryCollection } : remembered
    }
    case 'entry-new':
      return remembered.kind === 'collection' && !lookups.collectionExists(remembered.id) ? { kind: 'all' } : remembered
    default:
      return { kind: 'all' }
  }
}

const ROUTE_OF_KIND = { all: 'all', favorites: 'favorites', search: 'search' } as const

/** The route of a list, showing `entryId` when one is given. */
export function scopeLocation(scope: ListScope, entryId?: string | null): RouteLocationRaw {
  const entry = entryId ? { entryId } : {}
  if (scope.kind === 'collection') return { name: 'collection', params: { collectionId: scope.id, ...entry } }
  return { name: ROUTE_OF_KIND[scope.kind], params: entry }
}

export function sameScope(a: ListScope, b: ListScope): boolean {
  return scopeKey(a) === scopeKey(b)
}
