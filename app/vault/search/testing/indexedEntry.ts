import { buildEntryRecord } from '@/vault/records/buildEntryRecord'
import type { EntryDraft } from '@/vault/records/entryRecord'
import type { OkEntryView } from '@/vault/store/views'

/** A readable entry of collection "c" for the search index, changed last at `updatedAt`. */
export function indexedEntry(id: string, fields: Partial<EntryDraft> & { title: string }, updatedAt: string): OkEntryView {
  const payload = buildEntryRecord({ type: 'password', ...fields }, undefined, new Date(updatedAt))
  return { id, collectionId: 'c', revision: 1, serverCreatedAt: '', serverUpdatedAt: '', state: { kind: 'ok', keyVersion: 1, createdBy: '', updatedBy: '', payload } }
}
