import type { OkEntryView } from '@/vault/store/views'

/** Lower case without diacritics, so "Café" is found by "cafe". */
export function foldText(text: string): string {
  return text.normalize('NFD').replace(/\p{Mn}/gu, '').toLowerCase()
}

interface IndexedEntry {
  id: string
  collectionId: string
  /** Title, user name, addresses, tags and notes, folded once when the entry arrives. */
  text: string
  collectionName: string
}

/** Pre-folded texts per entry, so typing a query never decrypts anything. */
export class SearchIndex {
  private readonly entries = new Map<string, IndexedEntry>()

  get size(): number {
    return this.entries.size
  }

  put(entry: OkEntryView, collectionName: string): void {
    const payload = entry.state.payload
    const parts = [payload.title, payload.username ?? '', ...payload.urls, ...payload.tags, payload.notes]
    this.entries.set(entry.id, {
      id: entry.id,
      collectionId: entry.collectionId,
      text: foldText(parts.join('\n')),
      collectionName: foldText(collectionName),
    })
  }

  remove(id: string): void {
    this.entries.delete(id)
  }

  renameCollection(collectionId: string, name: string): void {
    const folded = foldText(name)
    for (const entry of this.entries.values()) if (entry.collectionId === collectionId) entry.collectionName = folded
  }

  clear(): void {
    this.entries.clear()
  }

  /** Ids of the entries whose texts contain every word of the query. */
  match(query: string): string[] {
    const words = foldText(query).split(/\s+/).filter(Boolean)
    const hits: string[] = []
    for (const entry of this.entries.values()) {
      if (words.every((word) => entry.text.includes(word) || entry.collectionName.includes(word))) hits.push(entry.id)
    }
    return hits
  }
}
