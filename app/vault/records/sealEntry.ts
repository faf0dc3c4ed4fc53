import { sealEnvelope, type Envelope } from '@/vault/crypto/envelope'
import { envelopeLabels } from '@/vault/crypto/labels'
import { entryLimits, type EntryRecord } from './entryRecord'
import { openRecordText } from './openRecord'
import { parseEntryRecord, serializeEntryRecord } from './parseEntryRecord'
import { PayloadValidationError } from './payloadValidationError'

/** Sealed under the collection key, bound to item id and collection id; larger than 512 KiB is refused. */
export function sealEntry(collectionKey: Uint8Array, record: EntryRecord, itemId: string, collectionId: string): Envelope {
  const envelope = sealEnvelope(collectionKey, serializeEntryRecord(record), envelopeLabels.item(itemId, collectionId))
  if (envelope.c.length > entryLimits.sealedCiphertextChars) {
    throw new PayloadValidationError({ notes: 'Der Eintrag ist zu groß (höchstens 512 KiB).' })
  }
  return envelope
}

export function openEntry(collectionKey: Uint8Array, envelope: unknown, itemId: string, collectionId: string): EntryRecord {
  return parseEntryRecord(openRecordText(collectionKey, envelope, envelopeLabels.item(itemId, collectionId)))
}
