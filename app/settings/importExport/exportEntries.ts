import type { EntryRecord } from '@/vault/records/entryRecord'

/** What an export carries: each collection by name with its readable entries. */
export interface ExportCollection {
  name: string
  color?: string
  entries: EntryRecord[]
}
