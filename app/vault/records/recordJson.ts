import { CryptoError } from '@/vault/crypto/cryptoError'

export type JsonObject = Record<string, unknown>

export function isPlainObject(value: unknown): value is JsonObject {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
}

/** JSON text or an already parsed value to a plain object; anything else is `invalid_payload`. */
export function recordObject(input: unknown): JsonObject {
  let value = input
  if (typeof input === 'string') {
    try {
      value = JSON.parse(input)
    } catch {
      throw new CryptoError('invalid_payload')
    }
  }
  if (!isPlainObject(value)) throw new CryptoError('invalid_payload')
  return value
}

/** Version rule shared by all records: 1 reads, another number is newer, anything else is broken. */
export function requireVersionOne(record: JsonObject): void {
  if (typeof record.v !== 'number') throw new CryptoError('invalid_payload')
  if (record.v !== 1) throw new CryptoError('unsupported_version')
}

/** The canonical fields first, in their order, then every other field in the order it was found. */
export function serializeInOrder(record: JsonObject, canonical: readonly string[]): string {
  const ordered: JsonObject = {}
  for (const field of canonical) ordered[field] = record[field]
  for (const [field, value] of Object.entries(record)) {
    if (!canonical.includes(field)) ordered[field] = value
  }
  return JSON.stringify(ordered)
}
