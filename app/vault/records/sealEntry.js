import { sealEnvelope } from '@/vault/crypto/envelope';
import { envelopeLabels } from '@/vault/crypto/labels';
import { entryLimits } from './entryRecord';
import { openRecordText } from './openRecord';
import { parseEntryRecord, serializeEntryRecord } from './parseEntryRecord';
import { PayloadValidationError } from './payloadValidationError';
/** Sealed under the collection key, bound to item id and collection id; larger than 512 KiB is refused. */
export function sealEntry(collectionKey, record, itemId, collectionId) {
    const envelope = sealEnvelope(collectionKey, serializeEntryRecord(record), envelopeLabels.item(itemId, collectionId));
    if (envelope.c.length > entryLimits.sealedCiphertextChars) {
        throw new PayloadValidationError({ notes: 'Der Eintrag ist zu groß (höchstens 512 KiB).' });
    }
    return envelope;
}
export function openEntry(collectionKey, envelope, itemId, collectionId) {
    return parseEntryRecord(openRecordText(collectionKey, envelope, envelopeLabels.item(itemId, collectionId)));
}
