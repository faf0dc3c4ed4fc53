import type { OkEntryView } from '@/vault/store/views'
import { foldWithMap, type FoldedText } from './folding'
import { noteTextForIndex } from './noteText'
import { isEmptyQuery, parseQuery, type ParsedQuery } from './parseQuery'
import { buildSnippet, type Snippet } from './snippet'

export { foldText } from './folding'

const FIELD_WEIGHTS = { title: 100, tags: 60, username: 40, urls: 40, collection: 20, notes: 10 } as const
type FieldName = keyof typeof FIELD_WEIGHTS
const SNIPPET_ORDER: FieldName[] = ['tags', 'username', 'urls', 'collection', 'notes', 'title']
/** Heaviest first, so the first field that contains a term gives that term's weight. */
const BY_WEIGHT = (Object.keys(FIELD_WEIGHTS) as FieldName[]).sort((a, b) => FIELD_WEIGHTS[b] - FIELD_WEIGHTS[a])
const TAGS_ONLY_RANK = 60

interface IndexField {
  original: string
  folded: FoldedText
}

interface IndexRecord {
  id: string
  collectionId: string
  type: string
  hasTotp: boolean
  updatedAt: string
  tags: string[]
  fields: Record<FieldName, IndexField>
}

export type TypeFilter = 'all' | 'password' | 'note' | 'totp'

export interface SearchHit {
  id: string
  collectionId: string
  rank: number
  type: string
  /** Computed on first use. */
  readonly snippet: Snippet | null
}

export interface SearchResult {
  query: ParsedQuery
  hits: SearchHit[]
  counts: { all: number; password: number; note: number; totp: number }
}

function field(original: string): IndexField {
  return { original, folded: foldWithMap(original) }
}

/** Pre-folded texts per readable entry, so typing a query never decrypts anything. */
export class SearchIndex {
  private readonly records = new Map<string, IndexRecord>()

  get size(): number {
    return this.records.size
  }

  put(entry: OkEntryView, collectionName: string): void {
    const payload = entry.state.payload
    this.records.set(entry.id, {
      id: entry.id,
      collectionId: entry.collectionId,
      type: payload.type,
      hasTotp: payload.totp !== null,
      updatedAt: payload.updated_at,
      tags: payload.tags,
      fields: {
        title: field(payload.title),
        tags: field(payload.tags.join(' ')),
        username: field(payload.username ?? ''),
        urls: field(payload.urls.join('\n')),
        collection: field(collectionName),
        notes: field(noteTextForIndex(payload.notes)),
      },
    })
  }

  remove(id: string): void {
    this.records.delete(id)
  }

  renameCollection(collectionId: string, name: string): void {
    for (const record of this.records.values()) if (record.collectionId === collectionId) record.fields.collection = field(name)
  }

  clear(): void {
    this.records.clear()
  }

  search(text: string, typeFilter: TypeFilter = 'all'): SearchResult {
    const query = parseQuery(text)
    const counts = { all: 0, password: 0, note: 0, totp: 0 }
    if (isEmptyQuery(query)) return { query, hits: [], counts }
    const matches: { record: IndexRecord; rank: number }[] = []
    for (const record of this.records.values()) {
      const rank = rankOf(record, query)
      if (rank === null) continue
      counts.all++
      if (record.type === 'password') counts.password++
      if (record.type === 'note') counts.note++
      if (record.hasTotp) counts.totp++
      if (passesFilter(record, typeFilter)) matches.push({ record, rank })
    }
    matches.sort((a, b) => b.rank - a.rank || (a.record.updatedAt < b.record.updatedAt ? 1 : a.record.updatedAt > b.record.updatedAt ? -1 : 0))
    return { query, hits: matches.map(({ record, rank }) => hitFor(record, rank, query)), counts }
  }
}

function rankOf(record: IndexRecord, query: ParsedQuery): number | null {
  if (!query.tags.every((tag) => record.tags.includes(tag))) return null
  if (query.terms.length === 0) return TAGS_ONLY_RANK
  let rank = 0
  for (const term of query.terms) {
    const field = BY_WEIGHT.find((name) => record.fields[name].folded.text.includes(term))
    if (!field) return null
    rank = Math.max(rank, FIELD_WEIGHTS[field])
  }
  return rank
}

function passesFilter(record: IndexRecord, filter: TypeFilter): boolean {
  if (filter === 'all') return true
  if (filter === 'totp') return record.hasTotp
  return record.type === filter
}

function hitFor(record: IndexRecord, rank: number, query: ParsedQuery): SearchHit {
  let snippet: Snippet | null | undefined
  return {
    id: record.id,
    collectionId: record.collectionId,
    rank,
    type: record.type,
    get snippet() {
      if (snippet === undefined) snippet = snippetOf(record, query)
      return snippet
    },
  }
}

function snippetOf(record: IndexRecord, query: ParsedQuery): Snippet | null {
  if (query.terms.length === 0) return null
  const name = SNIPPET_ORDER.find((n) => query.terms.some((term) => record.fields[n].folded.text.includes(term)))
  if (!name) return null
  const { original, folded } = record.fields[name]
  return buildSnippet(name, original, folded, query.terms)
}
