import { CryptoError } from '@/vault/crypto/cryptoError';
import { sealEnvelope } from '@/vault/crypto/envelope';
import { envelopeLabels } from '@/vault/crypto/labels';
import { openRecordText } from '@/vault/records/openRecord';
import { PayloadValidationError } from '@/vault/records/payloadValidationError';
import { recordObject, requireVersionOne, serializeInOrder } from '@/vault/records/recordJson';
export const COLLECTION_NAME_MAX = 80;
export const DEFAULT_COLLECTION_COLOR = '#0E6E6A';
export const PERSONAL_COLLECTION_NAME = 'Privat';
const hexColor = /^#[0-9A-Fa-f]{6}$/;
const canonicalFields = ['v', 'name', 'color'];
export function buildCollectionMetadata(name, color = DEFAULT_COLLECTION_COLOR) {
    const fields = {};
    const trimmed = (name ?? '').trim();
    if (trimmed.length === 0)
        fields.name = 'Bitte gib einen Namen an.';
    else if (trimmed.length > COLLECTION_NAME_MAX)
        fields.name = 'Der Name darf höchstens 80 Zeichen lang sein.';
    const upper = (color ?? DEFAULT_COLLECTION_COLOR).toUpperCase();
    if (!hexColor.test(upper))
        fields.color = 'Die Farbe ist ungültig.';
    if (Object.keys(fields).length > 0)
        throw new PayloadValidationError(fields);
    return { v: 1, name: trimmed, color: upper };
}
/** Strict on name and color, tolerant of fields a newer writer may have added (they are kept). */
export function parseCollectionMetadata(input) {
    const record = recordObject(input);
    requireVersionOne(record);
    if (typeof record.name !== 'string' || record.name.length === 0)
        throw new CryptoError('invalid_payload');
    if (typeof record.color !== 'string' || !hexColor.test(record.color))
        throw new CryptoError('invalid_payload');
    return record;
}
export function serializeCollectionMetadata(metadata) {
    return serializeInOrder(metadata, canonicalFields);
}
export function sealCollectionMetadata(key, metadata, collectionId) {
    return sealEnvelope(key, serializeCollectionMetadata(metadata), envelopeLabels.collection(collectionId));
}
export function openCollectionMetadata(key, envelope, collectionId) {
    return parseCollectionMetadata(openRecordText(key, envelope, envelopeLabels.collection(collectionId)));
}
