import { buildEntryRecord } from '@/vault/records/buildEntryRecord'
import { entryLimits, type EntryDraft, type EntryRecord } from '@/vault/records/entryRecord'
import { serializeEntryRecord } from '@/vault/records/parseEntryRecord'
import { PayloadValidationError } from '@/vault/records/payloadValidationError'
import { normalizeUrls } from '@/vault/records/urls'
import { yieldToEventLoop } from '@/vault/store/vaultSync'
import type { ImportCandidate } from './importTypes'

export type GroupHandling = 'tags' | 'collections'

export type SkipReason =
  | 'titleMissing'
  | 'titleTooLong'
  | 'username'
  | 'password'
  | 'notes'
  | 'urlsTooMany'
  | 'urlTooLong'
  | 'totp'
  | 'tags'
  | 'color'
  | 'icon'
  | 'type'
  | 'size'

export interface PlanRow {
  row: number
  title: string
  username: string
  website: string
  /** The collection named after the entry's group; null: the chosen target. */
  group: string | null
  status: 'create' | 'skip' | 'duplicate'
  reasons: SkipReason[]
  record: EntryRecord | null
}

export interface PlanOptions {
  groups: GroupHandling
  /** The duplicate keys already in the collection an entry goes to (group null: the target). */
  existingKeys: (group: string | null) => ReadonlySet<string>
  clock?: Date
}

/** Title, username and first website: what makes two entries the same for the import. */
export function duplicateKey(record: Pick<EntryRecord, 'title' | 'username' | 'urls'>): string {
  return JSON.stringify([record.title.trim().toLowerCase(), (record.username ?? '').trim().toLowerCase(), (record.urls[0] ?? '').toLowerCase()])
}

const lastSegment = (group: string) => group.split(' / ').at(-1) ?? group

function draftOf(candidate: ImportCandidate, groups: GroupHandling): EntryDraft {
  const { source } = candidate
  const draft: EntryDraft = source
    ? {
        type: source.type,
        title: source.title,
        username: source.username,
        password: source.password,
        urls: source.urls,
        totp: source.totp,
        notes: source.notes,
        tags: source.tags,
        color: typeof source.color === 'string' ? source.color : undefined,
        icon: typeof source.icon === 'string' ? source.icon : undefined,
      }
    : candidate.draft
  if (groups === 'tags' && candidate.group) return { ...draft, tags: [...(draft.tags ?? []), lastSegment(candidate.group)] }
  return draft
}

function reasonsOf(error: PayloadValidationError, draft: EntryDraft): SkipReason[] {
  const reasons: SkipReason[] = []
  for (const field of Object.keys(error.fields)) {
    if (field === 'title') reasons.push((draft.title ?? '').trim() ? 'titleTooLong' : 'titleMissing')
    else if (field === 'urls') reasons.push(normalizeUrls(draft.urls ?? []).length > entryLimits.urls ? 'urlsTooMany' : 'urlTooLong')
    else if (['username', 'password', 'notes', 'tags', 'color', 'icon', 'type'].includes(field)) reasons.push(field as SkipReason)
    else reasons.push('totp')
  }
  return [...new Set(reasons)]
}

/** The sealed size the server accepts, checked before sending so a large entry is listed, not failed. */
function tooLargeToSeal(record: EntryRecord): boolean {
  const bytes = new TextEncoder().encode(serializeEntryRecord(record)).length + 16
  return Math.ceil((bytes * 4) / 3) > entryLimits.sealedCiphertextChars
}

/** The candidate as a record through the record rules, with what the file knew of its past. */
function recordOf(candidate: ImportCandidate, draft: EntryDraft, clock: Date): EntryRecord {
  const { source } = candidate
  if (source) return { ...buildEntryRecord(draft, source, clock), updated_at: source.updated_at }
  const record = buildEntryRecord(draft, undefined, clock)
  if (candidate.history?.length && record.type === 'password') record.password_history = candidate.history.slice(0, entryLimits.passwordHistory)
  if (candidate.createdAt) record.created_at = candidate.createdAt
  if (candidate.updatedAt) record.updated_at = candidate.updatedAt
  return record
}

export function planRow(candidate: ImportCandidate, options: PlanOptions): PlanRow {
  const draft = draftOf(candidate, options.groups)
  const group = options.groups === 'collections' ? candidate.group : null
  const base = {
    row: candidate.row,
    title: (draft.title ?? '').trim(),
    username: draft.type === 'note' ? '' : (draft.username ?? ''),
    website: draft.type === 'note' ? '' : (normalizeUrls(draft.urls ?? [])[0] ?? ''),
    group,
  }
  let record: EntryRecord
  try {
    record = recordOf(candidate, draft, options.clock ?? new Date())
  } catch (error) {
    if (!(error instanceof PayloadValidationError)) throw error
    return { ...base, status: 'skip', reasons: reasonsOf(error, draft), record: null }
  }
  if (tooLargeToSeal(record)) return { ...base, status: 'skip', reasons: ['size'], record: null }
  const duplicate = options.existingKeys(group).has(duplicateKey(record))
  return { ...base, status: duplicate ? 'duplicate' : 'create', reasons: [], record }
}

/** Every candidate planned; the page gets a turn every `slice` entries (about 25 ms of work) so a large file does not freeze it. */
export async function planImport(candidates: readonly ImportCandidate[], options: PlanOptions, slice = 100): Promise<PlanRow[]> {
  const rows: PlanRow[] = []
  for (let index = 0; index < candidates.length; index++) {
    if (index > 0 && index % slice === 0) await yieldToEventLoop()
    rows.push(planRow(candidates[index]!, options))
  }
  return rows
}
