import type { SearchHit } from '@/vault/search/searchIndex'
import type { ListRow } from './listRows'

/** What the entry list shows: its rows, their selection, and the draft row of a new entry. */
export interface EntryListProps {
  rows: ListRow[]
  /** Search rows with their hits; null outside search. */
  hits: Map<string, SearchHit> | null
  /** Collection names by id, shown in rows of lists that span collections. */
  collectionNames: Map<string, string>
  showCollection: boolean
  selectedId: string | null
  draft: { type: 'password' | 'note'; title: string } | null
  /** Changes when the list becomes another list (scope, filter, search text): it starts at the top. */
  listKey: string
}
