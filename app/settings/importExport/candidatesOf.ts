import { parseCsv } from './csvImport'
import type { ExportCollection } from './exportEntries'
import type { ImportCandidate, ImportFormat } from './importTypes'
import { parseKeepassXml } from './keepassXml'

/** The candidates of a CSV or KeePass file (our export needs its password first: `exportCandidates`). */
export async function textCandidates(format: Exclude<ImportFormat, 'export'>, text: string): Promise<ImportCandidate[]> {
  return format === 'csv' ? parseCsv(text) : parseKeepassXml(text)
}

/** Our export's entries, each with its collection's name as group and the whole record as source. */
export function exportCandidates(collections: readonly ExportCollection[]): ImportCandidate[] {
  const candidates: ImportCandidate[] = []
  for (const collection of collections) {
    for (const entry of collection.entries) {
      candidates.push({ row: candidates.length + 1, group: collection.name || null, draft: { type: entry.type, title: entry.title }, source: entry })
    }
  }
  return candidates
}
