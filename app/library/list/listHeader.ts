import { formatCount, formatList } from '@/i18n/format'
import type { ParsedQuery } from '@/vault/search/parseQuery'
import type { CollectionView } from '@/vault/store/views'
import type { ListScope } from './scope'

/** What the list header shows and offers. */
export interface ListHeaderState {
  title: string
  subtitle: string
  /** A readable collection's id: its share button and menu are shown. */
  collectionId: string | null
  shareEnabled: boolean
  creatingAllowed: boolean
  /** Creating is refused because the user only reads this collection. */
  readOnlyHint: boolean
  rotateRecommended: boolean
}

export type Translate = (key: string, named?: Record<string, unknown>, count?: number) => string

/** A collection's readable name, or what stands for it while it cannot be read. */
export function collectionLabel(collection: CollectionView, t: Translate): string {
  if (collection.state.kind === 'pending') return t('nav.newSharedCollection')
  if (collection.state.kind === 'damaged') return t('nav.damagedCollection')
  return collection.state.name
}

export function activeMemberCount(collection: CollectionView): number {
  return collection.members.filter((member) => member.status === 'active').length
}

/** Only the user sees it: the personal collection, or one with at most one active member. */
export function isPrivateCollection(collection: CollectionView): boolean {
  return collection.isPersonal || activeMemberCount(collection) <= 1
}

export function headerTitle(scope: ListScope, collection: CollectionView | undefined, t: Translate): string {
  switch (scope.kind) {
    case 'collection':
      return collection ? collectionLabel(collection, t) : t('vault.state.collectionMissingTitle')
    case 'favorites':
      return t('nav.favorites')
    case 'search':
      return t('search.title')
    default:
      return t('nav.allEntries')
  }
}

/** "#tag" for the tags and each word as typed in quotation marks, as one list: "#work und „mail“". */
export function describeQuery(query: ParsedQuery, t: Translate): string {
  return formatList([...query.tags.map((tag) => `#${tag}`), ...query.rawTerms.map((term) => t('search.quotedTerm', { term }))])
}

export interface SubtitleInput {
  scope: ListScope
  collection: CollectionView | undefined
  visibleCount: number
  /** Every row of the scope, before the type filter. */
  scopeCount: number
  /** Entries of the whole vault, damaged ones included. */
  allCount: number
  readableCollections: number
  /** The parsed search; only read in the search scope. */
  query: ParsedQuery | null
}

const counted = (t: Translate, key: string, n: number) => t(key, { n: formatCount(n) }, n)

export function headerSubtitle(input: SubtitleInput, t: Translate): string {
  const { scope, collection } = input
  switch (scope.kind) {
    case 'collection': {
      if (!collection || collection.state.kind !== 'ok') return ''
      // A filter that leaves nothing would say "0 entries" of a collection that has some.
      const shown = input.visibleCount > 0 ? input.visibleCount : input.scopeCount
      const entries = counted(t, 'count.entries', shown)
      if (isPrivateCollection(collection)) return t('list.summaryCollectionPrivate', { entries })
      return t('list.summaryCollection', { entries, people: counted(t, 'count.people', activeMemberCount(collection)) })
    }
    case 'favorites':
      // Every favorite counts, whatever the type filter shows.
      return counted(t, 'count.favorites', input.scopeCount)
    case 'search': {
      const query = input.query
      if (!query || (query.tags.length === 0 && query.terms.length === 0)) return t('vault.search.noQuery')
      const description = describeQuery(query, t)
      if (input.visibleCount === 0) return t('search.summaryNone', { query: description })
      return t('search.summary', { hits: counted(t, 'count.hits', input.visibleCount), query: description })
    }
    default:
      return t('list.summaryAll', {
        entries: counted(t, 'count.entries', input.allCount),
        collections: counted(t, 'count.collections', input.readableCollections),
      })
  }
}
