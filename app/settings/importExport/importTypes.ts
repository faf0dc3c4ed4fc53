import type { EntryDraft, EntryRecord, PasswordHistoryItem } from '@/vault/records/entryRecord'

/** The readers a file can go to: the first non-blank character decides. */
export type ImportFormat = 'csv' | 'keepass' | 'export'

/** One entry as a reader found it, before the record rules. */
export interface ImportCandidate {
  /** 1-based position among the file's entries (CSV: data rows after the header). */
  row: number
  draft: EntryDraft
  /** The folder, group or collection it came from; null when none. */
  group: string | null
  /** Older passwords, newest first (KeePass history). */
  history?: PasswordHistoryItem[]
  createdAt?: string
  updatedAt?: string
  /** Our own export: the whole record, so every field comes back. */
  source?: EntryRecord
}

export type ImportFailureCode =
  | 'tooLarge'
  | 'empty'
  | 'notText'
  | 'noHeader'
  | 'badXml'
  | 'notKeepass'
  | 'badExport'
  | 'wrongPassword'
  | 'noEntries'

/** A file that cannot be read at all; `params` fill the catalogue message. */
export class ImportFileError extends Error {
  constructor(
    readonly code: ImportFailureCode,
    readonly params: Record<string, number | string> = {},
  ) {
    super(code)
    this.name = 'ImportFileError'
  }
}

export function isImportFileError(error: unknown): error is ImportFileError {
  return error instanceof ImportFileError
}
