import { CryptoError } from '@/vault/crypto/cryptoError';
import { canonicalEntryFields } from './entryRecord';
import { isPlainObject, recordObject, requireVersionOne, serializeInOrder } from './recordJson';
import { checkTotpSecret } from './totpSecret';
const textOrNull = (value) => (typeof value === 'string' ? value : null);
const textsOf = (value) => Array.isArray(value) ? value.filter((element) => typeof element === 'string') : [];
function readTotp(value) {
    if (!isPlainObject(value))
        return null;
    const checked = checkTotpSecret({
        ...value,
        algorithm: value.algorithm ?? 'SHA1',
        digits: value.digits ?? 6,
        period: value.period ?? 30,
    });
    if (typeof checked === 'string')
        throw new CryptoError('invalid_payload');
    return checked;
}
function readHistory(value) {
    if (!Array.isArray(value))
        return [];
    const isHistoryItem = (item) => isPlainObject(item) && typeof item.password === 'string' && typeof item.changed_at === 'string';
    return value.filter(isHistoryItem).map((item) => ({ ...item }));
}
/**
 * The tolerant reader: strict on version, type, title and timestamps, forgiving everywhere else,
 * and keeping every field it does not know so that an edit never loses a newer writer's data.
 */
export function parseEntryRecord(input) {
    const found = recordObject(input);
    requireVersionOne(found);
    for (const field of ['type', 'title', 'created_at', 'updated_at']) {
        if (typeof found[field] !== 'string')
            throw new CryptoError('invalid_payload');
    }
    const record = {
        v: 1,
        type: found.type,
        title: found.title,
        username: textOrNull(found.username),
        password: textOrNull(found.password),
        urls: textsOf(found.urls),
        totp: readTotp(found.totp),
        notes: typeof found.notes === 'string' ? found.notes : '',
        tags: textsOf(found.tags),
        password_history: readHistory(found.password_history),
        password_changed_at: textOrNull(found.password_changed_at),
        created_at: found.created_at,
        updated_at: found.updated_at,
    };
    const canonical = canonicalEntryFields;
    for (const [field, value] of Object.entries(found)) {
        if (!canonical.includes(field))
            record[field] = value;
    }
    return record;
}
/** Compact JSON, the thirteen canonical fields first. */
export function serializeEntryRecord(record) {
    return serializeInOrder(record, canonicalEntryFields);
}
