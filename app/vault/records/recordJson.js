import { CryptoError } from '@/vault/crypto/cryptoError';
export function isPlainObject(value) {
    return typeof value === 'object' && value !== null && !Array.isArray(value);
}
/** JSON text or an already parsed value to a plain object; anything else is `invalid_payload`. */
export function recordObject(input) {
    let value = input;
    if (typeof input === 'string') {
        try {
            value = JSON.parse(input);
        }
        catch {
            throw new CryptoError('invalid_payload');
        }
    }
    if (!isPlainObject(value))
        throw new CryptoError('invalid_payload');
    return value;
}
/** Version rule shared by all records: 1 reads, another number is newer, anything else is broken. */
export function requireVersionOne(record) {
    if (typeof record.v !== 'number')
        throw new CryptoError('invalid_payload');
    if (record.v !== 1)
        throw new CryptoError('unsupported_version');
}
/** The canonical fields first, in their order, then every other field in the order it was found. */
export function serializeInOrder(record, canonical) {
    const ordered = {};
    for (const field of canonical)
        ordered[field] = record[field];
    for (const [field, value] of Object.entries(record)) {
        if (!canonical.includes(field))
            ordered[field] = value;
    }
    return JSON.stringify(ordered);
}
