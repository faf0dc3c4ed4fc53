import { isApiError } from '@/core/api/apiError'
import type { Item } from '@/core/api/endpoints/wireTypes'
import { newUuid } from '@/vault/crypto/ids'
import { isTombstone, ItemConflictError, NotAllowedError, NotFoundError } from '@/vault/errors/appError'
import type { CollectionKeyEntry } from '@/vault/keys/keyRing'
import { buildEntryRecord } from '@/vault/records/buildEntryRecord'
import { isEditableType, type EntryDraft, type EntryRecord } from '@/vault/records/entryRecord'
import { sealEntry } from '@/vault/records/sealEntry'
import type { StoreServices } from '@/core/storeServices'
import type { WriteContext } from './vaultStore'
import type { VaultMemory } from './vaultMemory'
import { okEntryView, type EntryView, type OkEntryView } from './views'

const ENTRY_GONE = 'Dieser Eintrag existiert nicht mehr.'
/** Entries `createRecords` has on their way to the server at once. */
export const CREATE_LANES = 4

export interface ItemWriteDeps {
  services: StoreServices
  memory: VaultMemory
  runWrite: <T>(operation: (context: WriteContext) => Promise<T>) => Promise<T>
  requireWritable: (collectionId: string) => CollectionKeyEntry
  mapConflict: <T>(itemId: string, call: () => Promise<T>) => Promise<T>
  queueSync: () => void
  replaceFavorite: (context: WriteContext, oldId: string, newId: string) => Promise<void>
}

/** Creating, changing, moving, deleting and restoring entries; each seals before it sends. */
export function createItemWrites(deps: ItemWriteDeps) {
  const { services, memory, runWrite, requireWritable, mapConflict } = deps
  const { api, database } = services

  function finish(): void {
    memory.publish()
    deps.queueSync()
  }

  /** Seals a new record under the collection's current key and sends it; the caller stores and shows it. */
  async function sendNewRecord(context: WriteContext, collectionId: string, record: EntryRecord): Promise<{ created: Item; view: OkEntryView }> {
    const id = newUuid()
    let keyVersion = 0
    const created = await context.withKeyRetry(() => {
      const key = requireWritable(collectionId)
      keyVersion = key.version
      return api.createItem(collectionId, id, { key_version: key.version, encrypted_payload: sealEntry(key.key, record, id, collectionId) })
    })
    return { created, view: okEntryView(created, record, created.key_version ?? keyVersion) }
  }

  function createItem(collectionId: string, draft: EntryDraft): Promise<OkEntryView> {
    return runWrite(async (context) => {
      requireWritable(collectionId)
      const record = buildEntryRecord(draft)
      const { created, view } = await sendNewRecord(context, collectionId, record)
      await database.storeItems(created)
      if (!context.current()) return view
      memory.putEntry(view)
      finish()
      return view
    })
  }

  /**
   * Creates records that already passed the record rules, as one write: up to `CREATE_LANES` sent at
   * a time (each waits mostly for the server), stored and shown together, so the lists are rebuilt
   * once per call and not once per entry. `stopped` is asked before each entry is sent; after a
   * failure nothing more is sent. What the server took stays, also when another entry failed.
   */
  function createRecords(collectionId: string, records: readonly EntryRecord[], stopped: () => boolean = () => false): Promise<OkEntryView[]> {
    return runWrite(async (context) => {
      requireWritable(collectionId)
      const results: Array<{ created: Item; view: OkEntryView } | undefined> = []
      let next = 0
      let failed = false
      let failure: unknown
      const lane = async () => {
        while (!failed && next < records.length && !stopped() && context.current()) {
          const index = next++
          try {
            results[index] = await sendNewRecord(context, collectionId, records[index]!)
          } catch (error) {
            if (!failed) failure = error
            failed = true
          }
        }
      }
      await Promise.all(Array.from({ length: Math.min(CREATE_LANES, records.length) }, lane))
      const sent = results.filter((one) => one !== undefined)
      if (sent.length > 0) {
        await database.storeItems(...sent.map((one) => one.created))
        if (context.current()) {
          for (const one of sent) memory.putEntry(one.view)
          finish()
        }
      }
      if (failed) throw failure
      return sent.map((one) => one.view)
    })
  }

  function editableEntry(itemId: string): OkEntryView {
    const entry = memory.entriesById.get(itemId)
    if (!entry) throw new NotFoundError(ENTRY_GONE)
    if (entry.state.kind !== 'ok') throw new NotAllowedError('Dieser Eintrag ist beschädigt und lässt sich nicht bearbeiten.')
    return entry as OkEntryView
  }

  function updateItem(itemId: string, draft: EntryDraft, targetCollectionId?: string): Promise<OkEntryView> {
    return runWrite(async (context) => {
      const entry = editableEntry(itemId)
      const previous = entry.state.payload
      if (!isEditableType(previous.type)) throw new NotAllowedError('Dieser Eintragstyp wird nicht unterstützt.')
      if (draft.type !== previous.type) throw new NotAllowedError('Der Typ eines Eintrags lässt sich nicht ändern.')
      const source = entry.collectionId
      const target = targetCollectionId ?? source
      requireWritable(source)
      if (target !== source) requireWritable(target)
      const record = buildEntryRecord(draft, previous)
      if (target === source) {
        let keyVersion = 0
        const updated = await mapConflict(itemId, () =>
          context.withKeyRetry(() => {
            const key = requireWritable(source)
            keyVersion = key.version
            return api.updateItem(itemId, entry.revision, { key_version: key.version, encrypted_payload: sealEntry(key.key, record, itemId, source) })
          }),
        )
        await database.storeItems(updated)
        const view = okEntryView(updated, record, updated.key_version ?? keyVersion)
        if (!context.current()) return view
        memory.putEntry(view)
        finish()
        return view
      }
      const newId = newUuid()
      let keyVersion = 0
      const moved = await mapConflict(itemId, () =>
        context.withKeyRetry(() => {
          const key = requireWritable(target)
          keyVersion = key.version
          return api.moveItem(itemId, entry.revision, target, {
            id: newId,
            key_version: key.version,
            encrypted_payload: sealEntry(key.key, record, newId, target),
          })
        }),
      )
      await database.storeItems(moved.tombstone, moved.item)
      const view = okEntryView(moved.item, record, moved.item.key_version ?? keyVersion)
      if (!context.current()) return view
      memory.removeEntry(itemId)
      memory.putEntry(view)
      if (memory.favorites.ids.includes(itemId)) {
        await deps.replaceFavorite(context, itemId, view.id).catch(() => undefined)
      }
      finish()
      return view
    })
  }

  function deleteItem(itemId: string): Promise<void> {
    return runWrite(async ({ current }) => {
      const entry = memory.entriesById.get(itemId)
      if (!entry) throw new NotFoundError(ENTRY_GONE)
      requireWritable(entry.collectionId)
      const tombstone = await mapConflict(itemId, () => api.deleteItem(itemId, entry.revision))
      await database.storeItems(tombstone)
      if (!current()) return
      memory.removeEntry(itemId)
      finish()
    })
  }

  function restoreItem(collectionId: string, itemId: string): Promise<EntryView> {
    return runWrite(async ({ current }) => {
      requireWritable(collectionId)
      const restored = await api.restoreItem(collectionId, itemId)
      await database.storeItems(restored)
      if (current()) {
        memory.removeEntry(itemId)
        memory.applyItem(restored)
        finish()
      }
      const view = memory.entriesById.get(restored.id)
      if (!view) throw new NotFoundError(ENTRY_GONE)
      return view
    })
  }

  function saveAsCopy(collectionId: string, draft: EntryDraft): Promise<OkEntryView> {
    return createItem(collectionId, { ...draft, title: `${draft.title.trim()} (Kopie)` })
  }

  /** Takes the server's version after a conflict: shows it, or removes the entry when it is gone. */
  function acceptCurrent(conflict: ItemConflictError): Promise<EntryView | undefined> {
    return runWrite(async ({ current }) => {
      let record: Item | null = conflict.current
      if (!record) {
        try {
          record = await api.getItem(conflict.itemId)
        } catch (error) {
          if (!isApiError(error) || error.status !== 404) throw error
        }
      }
      if (!record || isTombstone(record)) {
        if (record) await database.storeItems(record)
        if (!current()) return undefined
        memory.removeEntry(conflict.itemId)
        memory.publish()
        return undefined
      }
      await database.storeItems(record)
      if (!current()) return undefined
      memory.removeEntry(conflict.itemId)
      memory.applyItem(record)
      memory.publish()
      return memory.entriesById.get(record.id)
    })
  }

  return { createItem, createRecords, updateItem, deleteItem, restoreItem, saveAsCopy, acceptCurrent }
}
