import { beforeAll, describe, expect, it } from 'vitest'
import { generateSymmetricKey, sealEnvelope } from '../crypto/envelope'
import { envelopeLabels } from '../crypto/labels'
import { initSodium } from '../crypto/sodium'
import { errorCodeOf } from '../testing/errorCode'
import { buildEntryRecord } from './buildEntryRecord'
import { PayloadValidationError } from './payloadValidationError'
import { openEntry, sealEntry } from './sealEntry'

const itemId = 'c0ffee00-1234-4abc-8def-0123456789ab'
const collectionId = '5d1e2f3a-4b5c-4d6e-8f70-81a2b3c4d5e6'
let key: Uint8Array

beforeAll(async () => {
  await initSodium()
  key = generateSymmetricKey()
})

describe('sealing entries', () => {
  it('round-trips a record under its item label', () => {
    const record = { ...buildEntryRecord({ type: 'note', title: 'Ä', notes: '🔑 ' + 'x'.repeat(1000) }), extra: 'kept' }
    const envelope = sealEntry(key, record, itemId, collectionId)
    expect(openEntry(key, envelope, itemId, collectionId)).toEqual(record)
    expect(errorCodeOf(() => openEntry(key, envelope, itemId, itemId))).toBe('decrypt_failed')
  })

  it('refuses a record whose ciphertext would exceed 699051 base64url characters', () => {
    // 524,272 bytes of JSON text plus the 16-byte tag is 512 KiB exactly; a few more bytes tip it over.
    const base = buildEntryRecord({ type: 'note', title: 'x' })
    const overhead = JSON.stringify(base).length
    const fits = { ...base, notes: 'n'.repeat(524_272 - overhead) }
    expect(sealEntry(key, fits, itemId, collectionId).c).toHaveLength(699_051)
    const tooLarge = { ...base, notes: 'n'.repeat(524_273 - overhead) }
    let caught: unknown
    try {
      sealEntry(key, tooLarge, itemId, collectionId)
    } catch (error) {
      caught = error
    }
    expect(caught).toBeInstanceOf(PayloadValidationError)
    expect((caught as PayloadValidationError).fields).toEqual({ notes: 'Der Eintrag ist zu groß (höchstens 512 KiB).' })
  })

  it('reports invalid UTF-8 inside a valid envelope as decrypt_failed', () => {
    const envelope = sealEnvelope(key, new Uint8Array([0x7b, 0xff, 0x7d]), envelopeLabels.item(itemId, collectionId))
    expect(errorCodeOf(() => openEntry(key, envelope, itemId, collectionId))).toBe('decrypt_failed')
  })

  it('reports a record of a newer version as unsupported_version', () => {
    const envelope = sealEnvelope(key, '{"v":2}', envelopeLabels.item(itemId, collectionId))
    expect(errorCodeOf(() => openEntry(key, envelope, itemId, collectionId))).toBe('unsupported_version')
  })
})
