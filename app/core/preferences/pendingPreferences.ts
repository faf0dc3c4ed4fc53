import { STORAGE_KEYS } from './keys'
import { readStoredObject, removeStored, writeStoredJson } from './storage'

/**
 * Choices made on this device that the account has not taken yet (chosen while signed out,
 * locked or offline). They win at the next unlock, when they are written to the account.
 */
export type PendingName = 'language' | 'theme'
export type PendingPreferences = Partial<Record<PendingName, string>>

const NAMES: readonly PendingName[] = ['language', 'theme']

export function readPending(): PendingPreferences {
  const stored = readStoredObject(STORAGE_KEYS.pendingPreferences)
  const pending: PendingPreferences = {}
  for (const name of NAMES) {
    const value = stored?.[name]
    if (typeof value === 'string') pending[name] = value
  }
  return pending
}

function writePending(pending: PendingPreferences): void {
  if (Object.keys(pending).length === 0) removeStored(STORAGE_KEYS.pendingPreferences)
  else writeStoredJson(STORAGE_KEYS.pendingPreferences, pending)
}

export function setPending(name: PendingName, value: string): void {
  writePending({ ...readPending(), [name]: value })
}

/** Removes `name`, but when `value` is given only while it is still the pending one. */
export function clearPending(name: PendingName, value?: string): void {
  const pending = readPending()
  if (pending[name] === undefined || (value !== undefined && pending[name] !== value)) return
  delete pending[name]
  writePending(pending)
}
