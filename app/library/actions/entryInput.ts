import type { EntryDraft, EntryRecord } from '@/vault/records/entryRecord'

/** What the store's create and update take, built from a readable entry's payload. */
export function entryInputOf(payload: EntryRecord): EntryDraft {
  return {
    type: payload.type === 'note' ? 'note' : 'password',
    title: payload.title,
    username: payload.username,
    password: payload.password,
    urls: payload.urls,
    totp: payload.totp,
    notes: payload.notes,
    tags: payload.tags,
    color: typeof payload.color === 'string' ? payload.color : null,
    icon: typeof payload.icon === 'string' ? payload.icon : null,
  }
}
