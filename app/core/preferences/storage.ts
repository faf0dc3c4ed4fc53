/**
 * The device's local key-value storage, reached so that it can never break the page: storage may
 * be missing, refuse access (privacy modes) or be full. Reads then yield null and writes do nothing,
 * and the page keeps working with its in-memory values.
 */

function storage(): Storage | null {
  try {
    return globalThis.localStorage ?? null
  } catch {
    return null
  }
}

export function readStored(key: string): string | null {
  try {
    return storage()?.getItem(key) ?? null
  } catch {
    return null
  }
}

export function writeStored(key: string, value: string): void {
  try {
    storage()?.setItem(key, value)
  } catch {
    // Full or refused: the value lives on in memory only.
  }
}

export function removeStored(key: string): void {
  try {
    storage()?.removeItem(key)
  } catch {
    // Refused: nothing to undo.
  }
}

/** The stored JSON value when it is an object; null for a missing key, broken JSON or another type. */
export function readStoredObject(key: string): Record<string, unknown> | null {
  const text = readStored(key)
  if (text === null) return null
  try {
    const value: unknown = JSON.parse(text)
    return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : null
  } catch {
    return null
  }
}

export function writeStoredJson(key: string, value: unknown): void {
  writeStored(key, JSON.stringify(value))
}
