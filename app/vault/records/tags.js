const leadingHashes = /^#+/;
const whitespaceRuns = /\s+/g;
const notTagCharacters = /[^\p{L}\p{N}_-]/gu;
export const TAG_MAX_CODE_POINTS = 32;
/** One tag as stored and searched: "#Wörk  Stuff " becomes "wörk-stuff"; may come out empty. */
export function normalizeTag(raw) {
    const cleaned = raw
        .normalize('NFC')
        .trim()
        .replace(leadingHashes, '')
        .trim()
        .toLowerCase()
        .replace(whitespaceRuns, '-')
        .replace(notTagCharacters, '');
    return Array.from(cleaned).slice(0, TAG_MAX_CODE_POINTS).join('');
}
const germanCollation = new Intl.Collator('de');
/** Normalised, without empties and duplicates, in German collation order. */
export function normalizeTags(raw) {
    const unique = new Set();
    for (const tag of raw) {
        if (typeof tag !== 'string')
            continue;
        const normalized = normalizeTag(tag);
        if (normalized)
            unique.add(normalized);
    }
    return [...unique].sort(germanCollation.compare);
}
