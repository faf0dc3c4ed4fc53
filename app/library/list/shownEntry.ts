/** What the library's route says about entries. */
export interface EntryRouteState {
  routeName: string | symbol | null | undefined
  /** The entry the route names, if any. */
  routeEntryId: string | undefined
  /** `entry-new` with the type already chosen: the editor is open for a draft. */
  draftType: 'password' | 'note' | null
}

export interface ShownEntryInput extends EntryRouteState {
  visibleIds: readonly string[]
  /** The entry last shown in this list. */
  rememberedId: string | undefined
}

/**
 * The entry the right pane is about. A route that names an entry shows that entry and no other,
 * even when it does not exist (the pane then says so).
 */
export function shownEntryId(input: ShownEntryInput): string | null {
  if (input.routeName === 'entry-edit') return input.routeEntryId ?? null
  if (input.routeName === 'entry-new') {
    if (input.rememberedId && input.visibleIds.includes(input.rememberedId)) return input.rememberedId
    return input.visibleIds[0] ?? null
  }
  if (input.routeEntryId) return input.routeEntryId
  return input.visibleIds[0] ?? null
}

/** The row marked as selected: the edited entry while editing, none while creating. */
export function selectedEntryId(routeName: EntryRouteState['routeName'], shownId: string | null): string | null {
  return routeName === 'entry-new' ? null : shownId
}

export type CollectionScopeState = 'ok' | 'pending' | 'damaged' | 'missing'

export type RightPane = 'editor' | 'loading' | 'collectionMissing' | 'pending' | 'damaged' | 'entryMissing' | 'detail' | 'select'

export interface RightPaneInput extends EntryRouteState {
  ready: boolean
  /** The state of the shown collection, null outside a collection scope. */
  collectionState: CollectionScopeState | null
  /** The shown entry exists in the vault. */
  shownExists: boolean
}

const COLLECTION_PANES: Record<Exclude<CollectionScopeState, 'ok'>, RightPane> = {
  missing: 'collectionMissing',
  pending: 'pending',
  damaged: 'damaged',
}

/** The right pane, in priority order: editor, loading, the collection's state, a missing entry, the detail. */
export function rightPane(input: RightPaneInput): RightPane {
  if (input.routeName === 'entry-edit' || (input.routeName === 'entry-new' && input.draftType)) return 'editor'
  if (!input.ready) return 'loading'
  if (input.collectionState && input.collectionState !== 'ok') return COLLECTION_PANES[input.collectionState]
  if (input.routeEntryId && !input.shownExists) return 'entryMissing'
  return input.shownExists ? 'detail' : 'select'
}

/** The type chosen for a new entry (`typ` in the route's query), or null. */
export function draftTypeOf(routeName: EntryRouteState['routeName'], typeQuery: unknown): 'password' | 'note' | null {
  if (routeName !== 'entry-new') return null
  return typeQuery === 'password' || typeQuery === 'note' ? typeQuery : null
}
