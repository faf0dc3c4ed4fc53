import { needsPasswordWarning } from '@/vault/health'
import { isEditableType } from '@/vault/records/entryRecord'
import { isOkEntry, type EntryView } from '@/vault/store/views'

/** One entry as the list shows it; damaged entries have no payload to show. */
export interface ListRow {
  id: string
  collectionId: string
  state: 'ok' | 'damaged'
  /** `password`, `note`, a type of a newer client, or `damaged`. */
  type: string
  title: string
  username: string | null
  urls: string[]
  color: string | null
  icon: string | null
  tags: string[]
  favorite: boolean
  hasTotp: boolean
  warning: boolean
  supported: boolean
}

export type RowMarker = 'favorite' | 'warning' | 'totp' | null

/** The symbol of each marker. */
export const MARKER_ICONS = { favorite: 'star', warning: 'triangle-alert', totp: 'clock' } as const

/** The marks' names in the interface language, looked up once per list rather than per row. */
export type MarkerLabels = Record<Exclude<RowMarker, null>, string>

export interface RowFlags {
  favorites: ReadonlySet<string>
  reusedIds: ReadonlySet<string>
  weakIds: ReadonlySet<string>
}

export function buildRow(entry: EntryView, flags: RowFlags): ListRow {
  return rowWith(entry, flags.favorites.has(entry.id), warns(entry, flags))
}

function warns(entry: EntryView, flags: RowFlags): boolean {
  if (!isOkEntry(entry)) return false
  return needsPasswordWarning({ id: entry.id, collectionId: entry.collectionId, payload: entry.state.payload }, flags.reusedIds, flags.weakIds)
}

function rowWith(entry: EntryView, favorite: boolean, warning: boolean): ListRow {
  if (!isOkEntry(entry)) {
    const none = { username: null, urls: [], color: null, icon: null, tags: [] }
    return { id: entry.id, collectionId: entry.collectionId, state: 'damaged', type: 'damaged', title: '', ...none, favorite, hasTotp: false, warning: false, supported: false }
  }
  const payload = entry.state.payload
  return {
    id: entry.id,
    collectionId: entry.collectionId,
    state: 'ok',
    type: payload.type,
    title: payload.title,
    username: payload.username,
    urls: payload.urls,
    color: typeof payload.color === 'string' ? payload.color : null,
    icon: typeof payload.icon === 'string' ? payload.icon : null,
    tags: payload.tags,
    favorite,
    hasTotp: payload.totp !== null,
    warning,
    supported: isEditableType(payload.type),
  }
}

/**
 * The rows of `entries`, each the same object as last time (`previous`, by entry) unless the
 * entry or one of its flags changed. A list draws a row again only when its object changes, so
 * a new security report or one more favorite redraws the rows it touches and no others.
 */
export function buildRows(entries: readonly EntryView[], flags: RowFlags, previous: WeakMap<EntryView, ListRow>): ListRow[] {
  return entries.map((entry) => {
    const favorite = flags.favorites.has(entry.id)
    const warning = warns(entry, flags)
    const kept = previous.get(entry)
    if (kept && kept.favorite === favorite && kept.warning === warning) return kept
    const row = rowWith(entry, favorite, warning)
    previous.set(entry, row)
    return row
  })
}

/** A row shows one marker: the star before the warning before the one-time code. */
export function rowMarker(row: ListRow): RowMarker {
  if (row.favorite) return 'favorite'
  if (row.warning) return 'warning'
  if (row.hasTotp) return 'totp'
  return null
}

/** The host of an address without a leading "www.", or the address as written when it is no URL. */
export function displayHost(address: string): string {
  try {
    const host = new URL(address).hostname
    return host ? host.replace(/^www\./i, '') : address
  } catch {
    return address
  }
}

export interface RowTexts {
  damaged: string
  unsupported: string
  note: string
}

/** The row's title as shown: damaged entries have none of their own. */
export function rowTitle(row: ListRow, texts: RowTexts): string {
  return row.state === 'damaged' ? texts.damaged : row.title
}

/**
 * The row's second line: what identifies the entry, with the collection's name in front when the
 * list spans collections (`collectionName` null inside a collection's own list).
 */
export function rowSubline(row: ListRow, collectionName: string | null, texts: RowTexts): string {
  let detail = ''
  if (row.state === 'ok') {
    if (!row.supported) detail = texts.unsupported
    else if (row.type === 'note') detail = texts.note
    else if (row.username) detail = row.username
    else if (row.urls[0]) detail = displayHost(row.urls[0])
  }
  return [collectionName ?? '', detail].filter(Boolean).join(' · ')
}
