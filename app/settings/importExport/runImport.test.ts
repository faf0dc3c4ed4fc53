import { describe, expect, it } from 'vitest'
import type { EntryRecord } from '@/vault/records/entryRecord'
import type { CollectionView, OkEntryView } from '@/vault/store/views'
import type { PlanRow } from './importPlan'
import { IMPORT_BATCH, runImport, type ImportWriter } from './runImport'

const collection = (id: string, name: string, role = 'owner') => ({ id, state: { kind: 'ok', name, color: '#000000' }, myRole: role }) as unknown as CollectionView
const row = (n: number, group: string | null, status: PlanRow['status'] = 'create'): PlanRow => ({
  row: n,
  title: `E${n}`,
  username: '',
  website: '',
  group,
  status,
  reasons: [],
  record: status === 'skip' ? null : ({ title: `E${n}` } as EntryRecord),
})

/** Records what the import asked for; every entry is taken as sent, up to the stop. */
function writer(existing: CollectionView[]) {
  const calls: { collection: string; titles: string[] }[] = []
  const created: string[] = []
  const fake: ImportWriter = {
    collections: existing,
    canWrite: (id) => existing.find((c) => c.id === id)?.myRole !== 'reader',
    createCollection: async (name) => {
      created.push(name)
      const view = collection(`new-${name}`, name)
      existing.push(view)
      return view
    },
    createRecords: async (collectionId, records, stopped = () => false) => {
      const taken: OkEntryView[] = []
      for (const record of records) {
        if (stopped()) break
        taken.push({ id: record.title } as OkEntryView)
      }
      calls.push({ collection: collectionId, titles: records.map((r) => r.title) })
      return taken
    },
  }
  return { fake, calls, created }
}

describe('running an import', () => {
  it('writes in batches of 25 per collection, creating only the collections that are missing or not writable', async () => {
    const { fake, calls, created } = writer([collection('own', 'Privat'), collection('team', 'Team'), collection('ro', 'Lesen', 'reader')])
    const rows = [...Array.from({ length: 30 }, (_, i) => row(i + 1, null)), row(31, 'Team'), row(32, 'Lesen'), row(33, 'Neu'), row(34, 'Neu'), row(35, null, 'skip')]
    const seen: number[] = []
    const outcome = await runImport(fake, rows, { kind: 'new', name: 'export' }, (p) => seen.push(p.done), () => false)
    expect(outcome).toEqual({ done: 34, total: 34 })
    expect(created).toEqual(['export', 'Lesen', 'Neu'])
    expect(calls.map((call) => [call.collection, call.titles.length])).toEqual([
      ['new-export', IMPORT_BATCH],
      ['new-export', 5],
      ['team', 1],
      ['new-Lesen', 1],
      ['new-Neu', 2],
    ])
    expect(seen).toEqual([0, 25, 30, 31, 32, 34])
  })

  it('stops between entries once cancelled and reports what was created', async () => {
    const { fake, calls } = writer([collection('own', 'Privat')])
    let cancelled = false
    const progress = await runImport(
      fake,
      Array.from({ length: 60 }, (_, i) => row(i + 1, null)),
      { kind: 'collection', id: 'own' },
      (p) => (cancelled = p.done >= 25),
      () => cancelled,
    )
    expect(progress).toEqual({ done: 25, total: 60 })
    expect(calls).toHaveLength(1)
  })
})
