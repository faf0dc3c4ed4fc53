import type { OkEntryView } from '@/vault/store/views'
import { foldText, foldWithMap } from './folding'
import { noteTextForIndex } from './noteText'
import { isEmptyQuery, parseQuery, type ParsedQuery } from './parseQuery'
import { SearchCorpus, type CorpusEntry } from './searchCorpus'
import { buildSnippet, type Snippet } from './snippet'

export { foldText } from './folding'

/** Heaviest first: the first field that contains a term gives that term's weight. */
const FIELDS = ['title', 'tags', 'username', 'urls', 'collection', 'notes'] as const
const WEIGHTS = [100, 60, 40, 40, 20, 10] as const
type FieldName = (typeof FIELDS)[number]
const COLLECTION_FIELD = FIELDS.indexOf('collection')
const SNIPPET_ORDER = (['tags', 'username', 'urls', 'collection', 'notes', 'title'] as const).map((name) => FIELDS.indexOf(name))
const TAGS_ONLY_RANK = 60
/** Every rank an entry can get, highest first: hits are gathered per rank in this order. */
const RANKS = [...new Set<number>([...WEIGHTS, TAGS_ONLY_RANK])].sort((a, b) => b - a)

interface IndexRecord extends CorpusEntry {
  id: string
  collectionId: string
  type: string
  hasTotp: boolean
  updatedAt: string
  tags: readonly string[]
  /** The texts of `FIELDS`, in that order. */
  originals: readonly string[]
}

export type TypeFilter = 'all' | 'password' | 'note' | 'totp'

export interface SearchHit {
  id: string
  collectionId: string
  rank: number
  type: string
  /** Computed on first read, by a getter of the hit's class: a spread copy of a hit carries none. */
  readonly snippet: Snippet | null
}

export interface SearchResult {
  query: ParsedQuery
  hits: SearchHit[]
  counts: { all: number; password: number; note: number; totp: number }
}

function foldedFields(originals: readonly string[]): CorpusEntry {
  const folded = originals.map(foldText)
  const fieldStarts: number[] = []
  let at = 0
  for (const text of folded.slice(0, -1)) fieldStarts.push((at += text.length + 1))
  return { folded: folded.join('\n'), fieldStarts }
}

function foldedField(record: IndexRecord, field: number): string {
  const start = field === 0 ? 0 : record.fieldStarts[field - 1]!
  const end = field === FIELDS.length - 1 ? record.folded.length : record.fieldStarts[field]! - 1
  return record.folded.slice(start, end)
}

/** Later first, compared as text; the sort is stable, so equal times keep their order. */
const byUpdatedAtDescending = (a: IndexRecord, b: IndexRecord) => (a.updatedAt < b.updatedAt ? 1 : a.updatedAt > b.updatedAt ? -1 : 0)

/** Pre-folded texts per readable entry, so typing a query never decrypts anything. */
export class SearchIndex {
  private readonly records = new Map<string, IndexRecord>()
  /** Built on the first search after a change, in search order (latest change first). */
  private corpus: SearchCorpus<IndexRecord> | null = null

  get size(): number {
    return this.records.size
  }

  put(entry: OkEntryView, collectionName: string): void {
    const payload = entry.state.payload
    const originals = [payload.title, payload.tags.join(' '), payload.username ?? '', payload.urls.join('\n'), collectionName, noteTextForIndex(payload.notes)]
    this.records.set(entry.id, {
      id: entry.id,
      collectionId: entry.collectionId,
      type: payload.type,
      hasTotp: payload.totp !== null,
      updatedAt: payload.updated_at,
      tags: payload.tags,
      originals,
      ...foldedFields(originals),
    })
    this.corpus = null
  }

  remove(id: string): void {
    if (this.records.delete(id)) this.corpus = null
  }

  renameCollection(collectionId: string, name: string): void {
    for (const record of this.records.values()) {
      if (record.collectionId !== collectionId) continue
      const originals = record.originals.map((text, field) => (field === COLLECTION_FIELD ? name : text))
      this.records.set(record.id, { ...record, originals, ...foldedFields(originals) })
      this.corpus = null
    }
  }

  clear(): void {
    this.records.clear()
    this.corpus = null
  }

  /**
   * Builds the corpus ahead of the first search (the store does it while the page is idle), so
   * the first key typed after opening the vault does not pay for it.
   */
  prepare(): SearchCorpus<IndexRecord> {
    return (this.corpus ??= new SearchCorpus([...this.records.values()].sort(byUpdatedAtDescending)))
  }

  search(text: string, typeFilter: TypeFilter = 'all'): SearchResult {
    const query = parseQuery(text)
    const counts = { all: 0, password: 0, note: 0, totp: 0 }
    if (isEmptyQuery(query)) return { query, hits: [], counts }
    const corpus = this.prepare()
    const { entries } = corpus
    const ranks = ranksOf(corpus, query)
    const byRank = new Map<number, IndexRecord[]>(RANKS.map((rank) => [rank, []]))
    for (let i = 0; i < entries.length; i++) {
      const record = entries[i]!
      if (ranks[i] === 0 || !hasTags(record, query.tags)) continue
      counts.all++
      if (record.type === 'password') counts.password++
      if (record.type === 'note') counts.note++
      if (record.hasTotp) counts.totp++
      if (passesFilter(record, typeFilter)) byRank.get(ranks[i]!)!.push(record)
    }
    const hits: SearchHit[] = []
    for (const [rank, records] of byRank) for (const record of records) hits.push(hitFor(record, rank, query))
    return { query, hits, counts }
  }
}

/** Per entry in corpus order: the highest weight among the fields its terms were found in, 0 when a term is missing. */
function ranksOf(corpus: SearchCorpus<IndexRecord>, query: ParsedQuery): Uint8Array {
  const ranks = new Uint8Array(corpus.entries.length)
  if (query.terms.length === 0) return ranks.fill(TAGS_ONLY_RANK)
  query.terms.forEach((term, t) => {
    const fields = corpus.fieldsContaining(term)
    for (let i = 0; i < ranks.length; i++) {
      const field = fields[i]!
      if (field < 0) ranks[i] = 0
      else if (t === 0 || ranks[i]! > 0) ranks[i] = Math.max(ranks[i]!, WEIGHTS[field]!)
    }
  })
  return ranks
}

function hasTags(record: IndexRecord, tags: readonly string[]): boolean {
  for (const tag of tags) if (!record.tags.includes(tag)) return false
  return true
}

function passesFilter(record: IndexRecord, filter: TypeFilter): boolean {
  if (filter === 'all') return true
  if (filter === 'totp') return record.hasTotp
  return record.type === filter
}

/**
 * A class rather than an object literal with a getter: such literals are built slowly, and a broad
 * query makes thousands of hits. The getter reads nothing through `this` but the loader, so a
 * hit also works when a store has wrapped it in a reactive proxy.
 */
class Hit implements SearchHit {
  constructor(
    readonly id: string,
    readonly collectionId: string,
    readonly rank: number,
    readonly type: string,
    private readonly loadSnippet: () => Snippet | null,
  ) {}

  get snippet(): Snippet | null {
    return this.loadSnippet()
  }
}

function hitFor(record: IndexRecord, rank: number, query: ParsedQuery): SearchHit {
  let snippet: Snippet | null | undefined
  return new Hit(record.id, record.collectionId, rank, record.type, () => {
    if (snippet === undefined) snippet = snippetOf(record, query)
    return snippet
  })
}

function snippetOf(record: IndexRecord, query: ParsedQuery): Snippet | null {
  if (query.terms.length === 0) return null
  const field = SNIPPET_ORDER.find((f) => query.terms.some((term) => foldedField(record, f).includes(term)))
  if (field === undefined) return null
  const original = record.originals[field]!
  return buildSnippet(FIELDS[field] as FieldName, original, foldWithMap(original), query.terms)
}
