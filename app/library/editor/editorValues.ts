import type { EntryDraft, EntryRecord, TotpSecret } from '@/vault/records/entryRecord'

export type EditableType = 'password' | 'note'

/** What the editor's fields hold while the user types. */
export interface EditorValues {
  title: string
  username: string
  password: string
  /** The website fields as typed; never empty (one empty field at least). */
  urls: string[]
  /** The one-time-code field: the stored Base32 secret, a typed secret or an otpauth link. */
  totpText: string
  notes: string
  tags: string[]
  color: string | null
  icon: string | null
  collectionId: string
}

/** The fields of a stored entry, or empty ones for a new entry. */
export function startingValues(collectionId: string, stored?: EntryRecord): EditorValues {
  const urls = stored?.urls.length ? [...stored.urls] : ['']
  return {
    title: stored?.title ?? '',
    username: stored?.username ?? '',
    password: stored?.password ?? '',
    urls,
    totpText: stored?.totp?.secret ?? '',
    notes: stored?.notes ?? '',
    tags: [...(stored?.tags ?? [])],
    color: stored?.color ?? null,
    icon: stored?.icon ?? null,
    collectionId,
  }
}

const nonBlank = (urls: readonly string[]) => urls.filter((url) => url.trim() !== '')

/**
 * The text compared for "changed": the fields a user can tell apart. Blank website fields do
 * not count, so adding and removing an empty field changes nothing.
 */
export function changeSnapshot(values: EditorValues): string {
  return JSON.stringify([
    values.title,
    values.username,
    values.password,
    nonBlank(values.urls),
    values.totpText,
    values.notes,
    values.tags,
    values.color,
    values.icon,
    values.collectionId,
  ])
}

/**
 * What the one-time-code field hands to the store: the stored object while the text is still its
 * secret (compared without case, so re-pasting it in lower case keeps algorithm, digits and
 * period), nothing for an empty field, else the text to be parsed.
 */
export function totpForSave(text: string, stored: TotpSecret | null | undefined): string | TotpSecret | null {
  const trimmed = text.trim()
  if (!trimmed) return null
  if (stored && trimmed.toUpperCase() === stored.secret.toUpperCase()) return stored
  return trimmed
}

/** The input the store builds the record from. */
export function editorInput(type: EditableType, values: EditorValues, storedTotp?: TotpSecret | null): EntryDraft {
  const common = { type, title: values.title, notes: values.notes, tags: [...values.tags], color: values.color, icon: values.icon }
  if (type === 'note') return { ...common, username: null, password: null, urls: [], totp: null }
  return {
    ...common,
    username: values.username,
    password: values.password,
    urls: [...values.urls],
    totp: totpForSave(values.totpText, storedTotp),
  }
}
