import type { EntryRecord } from '@/vault/records/entryRecord'
import type { CollectionView, OkEntryView } from '@/vault/store/views'
import type { PlanRow } from './importPlan'

export const IMPORT_BATCH = 25

/** The part of the vault store the import writes through. */
export interface ImportWriter {
  collections: readonly CollectionView[]
  canWrite: (collectionId: string) => boolean
  createCollection: (name: string) => Promise<CollectionView>
  createRecords: (collectionId: string, records: readonly EntryRecord[], stopped?: () => boolean) => Promise<OkEntryView[]>
}

export type ImportTarget = { kind: 'collection'; id: string } | { kind: 'new'; name: string }

export interface ImportProgress {
  done: number
  total: number
}

/** A writable collection with this name, for groups that become collections. */
export function writableCollectionNamed(writer: Pick<ImportWriter, 'collections' | 'canWrite'>, name: string): CollectionView | undefined {
  return writer.collections.find((collection) => collection.state.kind === 'ok' && collection.state.name === name && writer.canWrite(collection.id))
}

/**
 * Writes the planned records in batches through the store's write queue, creating the target and
 * the group collections that do not exist yet. `stopped` is asked between entries; the count of
 * what was created is reported after every batch.
 */
export async function runImport(
  writer: ImportWriter,
  rows: readonly PlanRow[],
  target: ImportTarget,
  onProgress: (progress: ImportProgress) => void,
  stopped: () => boolean,
): Promise<ImportProgress> {
  const toCreate = rows.filter((row): row is PlanRow & { record: EntryRecord } => row.record !== null)
  const progress = { done: 0, total: toCreate.length }
  onProgress({ ...progress })
  const collectionIds = new Map<string | null, string>()
  const destination = async (group: string | null): Promise<string> => {
    const known = collectionIds.get(group)
    if (known) return known
    let id: string
    if (group !== null) id = writableCollectionNamed(writer, group)?.id ?? (await writer.createCollection(group)).id
    else if (target.kind === 'collection') id = target.id
    else id = (await writer.createCollection(target.name)).id
    collectionIds.set(group, id)
    return id
  }
  const byGroup = new Map<string | null, EntryRecord[]>()
  for (const row of toCreate) {
    const list = byGroup.get(row.group) ?? []
    list.push(row.record)
    byGroup.set(row.group, list)
  }
  for (const [group, records] of byGroup) {
    for (let start = 0; start < records.length; start += IMPORT_BATCH) {
      if (stopped()) return progress
      const collectionId = await destination(group)
      const created = await writer.createRecords(collectionId, records.slice(start, start + IMPORT_BATCH), stopped)
      progress.done += created.length
      onProgress({ ...progress })
    }
  }
  return progress
}
