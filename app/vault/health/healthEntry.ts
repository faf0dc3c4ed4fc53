import type { EntryRecord } from '@/vault/records/entryRecord'

/** The part of a readable vault entry that the health checks look at. */
export interface HealthEntry {
  id: string
  collectionId: string
  payload: EntryRecord
}

/** A password entry with a non-empty password: the only entries the checks rate. */
export function isCandidate(entry: HealthEntry): boolean {
  return entry.payload.type === 'password' && typeof entry.payload.password === 'string' && entry.payload.password.length > 0
}

/** Ids of password entries whose non-empty password occurs in more than one entry. */
export function reusedPasswordIds(entries: readonly HealthEntry[]): Set<string> {
  const byPassword = new Map<string, string[]>()
  for (const entry of entries) {
    if (!isCandidate(entry)) continue
    const ids = byPassword.get(entry.payload.password!) ?? []
    ids.push(entry.id)
    byPassword.set(entry.payload.password!, ids)
  }
  const reused = new Set<string>()
  for (const ids of byPassword.values()) if (ids.length > 1) ids.forEach((id) => reused.add(id))
  return reused
}
