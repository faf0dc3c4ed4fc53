import type { TypeFilter } from '@/vault/search/searchIndex'
import type { ListScope } from './scope'

export interface EmptyListInput {
  scope: ListScope
  filter: TypeFilter
  /** In the search scope: the searched text holds neither a tag nor a term. */
  queryEmpty: boolean
  /** The user may write to at least one collection. */
  canWriteAny: boolean
  /** In a collection scope: the user may write to that collection. */
  collectionWritable: boolean
}

/** Catalogue keys of the empty list: a title (some combinations have none) and a text. */
export interface EmptyListText {
  titleKey: string | null
  textKey: string
}

function titleKey({ scope, filter, canWriteAny }: EmptyListInput): string | null {
  if (scope.kind === 'search') return 'search.empty'
  if (filter !== 'all') return null
  if (!canWriteAny) return 'vault.state.noWritableTitle'
  if (scope.kind === 'favorites') return 'vault.state.emptyFavoritesTitle'
  if (scope.kind === 'collection') return 'vault.state.emptyCollectionTitle'
  return 'list.emptyTitle'
}

function textKey({ scope, filter, queryEmpty, collectionWritable }: EmptyListInput): string {
  if (scope.kind === 'search') return queryEmpty ? 'vault.search.noQueryHint' : 'search.emptyHint'
  if (scope.kind === 'favorites') return 'vault.state.emptyFavoritesText'
  if (filter !== 'all') return 'list.empty'
  if (scope.kind === 'collection') return collectionWritable ? 'vault.state.emptyCollectionText' : 'vault.state.emptyCollectionReader'
  return 'list.emptyDescription'
}

/** What an empty list says, by scope, type filter and the user's rights. */
export function emptyListText(input: EmptyListInput): EmptyListText {
  return { titleKey: titleKey(input), textKey: textKey(input) }
}
