/** Serialisation order; every other field follows in the order it was found. */
export const canonicalEntryFields = [
    'v',
    'type',
    'title',
    'username',
    'password',
    'urls',
    'totp',
    'notes',
    'tags',
    'password_history',
    'password_changed_at',
    'created_at',
    'updated_at',
];
export const entryLimits = {
    title: 200,
    username: 256,
    password: 1000,
    url: 2048,
    urls: 10,
    notes: 100_000,
    tags: 20,
    tagCodePoints: 32,
    passwordHistory: 10,
    sealedCiphertextChars: 699_051,
};
export const entryIconIds = [
    'file-text',
    'wifi',
    'key-round',
    'credit-card',
    'house',
    'shield',
    'user',
    'book-open',
    'map-pin',
    'car',
    'plane',
    'heart',
    'briefcase',
    'wallet',
    'mail',
    'phone',
    'globe',
    'receipt',
];
/** Records of another type are shown but never edited. */
export function isEditableType(type) {
    return type === 'password' || type === 'note';
}
