const hasScheme = /^[A-Za-z][A-Za-z0-9+.-]*:\/\//;
/** Trimmed, blanks dropped, "https://" in front of bare host names; other schemes are kept as typed. */
export function normalizeUrls(raw) {
    const urls = [];
    for (const entry of raw) {
        if (typeof entry !== 'string')
            continue;
        const trimmed = entry.trim();
        if (!trimmed)
            continue;
        urls.push(hasScheme.test(trimmed) ? trimmed : `https://${trimmed}`);
    }
    return urls;
}
