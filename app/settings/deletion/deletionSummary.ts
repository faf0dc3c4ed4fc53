import type { DeletionPreview, DeletionPreviewCollection } from '@/core/api/endpoints/wireTypes'

/** How a collection is named in the dialog: by its name when the viewer can read it, else by number. */
export type CollectionLabel = { kind: 'named'; name: string } | { kind: 'numbered'; n: number }

export interface DeletionSummary {
  labels: Map<string, CollectionLabel>
  /** Collections that stay, so someone's access ends. */
  staying: DeletionPreviewCollection[]
  /** Of those, the ones the viewer owns: their keys get renewed. */
  ownedStaying: DeletionPreviewCollection[]
  ownedEntries: number
  /** Entries in the collections deleted with the account. */
  deletedEntries: number
  successorRequired: DeletionPreviewCollection[]
}

/**
 * Reads a deletion preview for the dialog. Collections the viewer cannot read are numbered
 * 1, 2, … among the ones that stay, in preview order.
 */
export function summariseDeletion(preview: DeletionPreview, readableName: (collectionId: string) => string | undefined): DeletionSummary {
  const labels = new Map<string, CollectionLabel>()
  let numbered = 0
  for (const collection of preview.collections) {
    const name = readableName(collection.collection_id)
    if (name !== undefined) labels.set(collection.collection_id, { kind: 'named', name })
    else if (collection.outcome !== 'delete') labels.set(collection.collection_id, { kind: 'numbered', n: ++numbered })
  }
  const staying = preview.collections.filter((c) => c.outcome !== 'delete')
  const ownedStaying = staying.filter((c) => c.requester_role === 'owner')
  const sum = (list: DeletionPreviewCollection[]) => list.reduce((total, c) => total + c.item_count, 0)
  return {
    labels,
    staying,
    ownedStaying,
    ownedEntries: sum(ownedStaying),
    deletedEntries: sum(preview.collections.filter((c) => c.outcome === 'delete')),
    successorRequired: preview.collections.filter((c) => c.outcome === 'successor_required'),
  }
}

export interface ConfirmState {
  preview: DeletionPreview | null
  typedName: string
  successors: Record<string, string>
  own: boolean
  password: string
  running: boolean
}

/** The typed name must equal the person's name exactly once both are trimmed. */
export function typedNameMatches(typed: string, name: string): boolean {
  const expected = name.trim()
  return expected !== '' && typed.trim() === expected
}

export function canConfirmDeletion(state: ConfirmState): boolean {
  const preview = state.preview
  if (!preview || preview.is_last_admin || state.running) return false
  if (!typedNameMatches(state.typedName, preview.user.name)) return false
  if (state.own && state.password === '') return false
  return preview.collections.filter((c) => c.outcome === 'successor_required').every((c) => !!state.successors[c.collection_id])
}

/** The first word of a name, for the dialog's title. */
export function firstName(name: string): string {
  return name.trim().split(/\s+/)[0] ?? ''
}
