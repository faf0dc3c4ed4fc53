import { fieldMessages, messageFor } from '@/core/api/messages'
import { translateList } from '@/i18n/i18n'
import { entryLimits } from '@/vault/records/entryRecord'
import type { EditorValues } from './editorValues'

/** The fields that show their own message; every other field's message goes to the banner. */
export const EDITOR_FIELDS = ['title', 'tags', 'username', 'password', 'urls', 'totp', 'notes'] as const
export type EditorField = (typeof EDITOR_FIELDS)[number]

export interface SaveFailure {
  fields: Partial<Record<EditorField, string>>
  /** The banner's text: only when no field shows a message. */
  general: string | null
}

/** The message under the title while it is longer than an entry may keep. */
export function titleTooLong(title: string): string | null {
  return title.trim().length > entryLimits.title ? translateList('validation.max', [entryLimits.title], entryLimits.title) : null
}

/**
 * Turns a failed save into messages at the fields. A title that is too long says so (the field's
 * own message asks for a title at all); a message for a field the editor does not show lands in
 * the banner, so no failure goes unexplained.
 */
export function saveFailure(error: unknown, values: Pick<EditorValues, 'title'>): SaveFailure {
  const all = fieldMessages(error)
  const fields: SaveFailure['fields'] = {}
  const elsewhere: string[] = []
  for (const [field, message] of Object.entries(all)) {
    if ((EDITOR_FIELDS as readonly string[]).includes(field)) fields[field as EditorField] = message
    else elsewhere.push(message)
  }
  if (fields.title) fields.title = titleTooLong(values.title) ?? fields.title
  if (Object.keys(fields).length > 0) return { fields, general: elsewhere[0] ?? null }
  return { fields, general: elsewhere[0] ?? messageFor(error) }
}
