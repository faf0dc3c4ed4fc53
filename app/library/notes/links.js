/** The schemes a note may link to; everything else is refused in the editor and never opened. */
export const LINK_SCHEMES = ['http', 'https', 'mailto', 'tel'];
const SCHEME = /^([A-Za-z][A-Za-z0-9+.-]*):/;
const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;
export function linkScheme(href) {
    const match = SCHEME.exec(href.trim());
    return match ? match[1].toLowerCase() : null;
}
export function isAllowedLink(href) {
    const scheme = linkScheme(href);
    return scheme !== null && LINK_SCHEMES.includes(scheme);
}
/**
 * The address the link bar applies: trimmed; empty stays empty; a text with a scheme is kept, an
 * e-mail address gets "mailto:", anything else "https://". The result is refused unless its
 * scheme is one of the four a note may link to.
 */
export function normaliseLinkInput(text) {
    const trimmed = text.trim();
    if (trimmed === '')
        return { ok: true, href: '' };
    let href;
    if (SCHEME.test(trimmed))
        href = trimmed;
    else if (EMAIL.test(trimmed))
        href = `mailto:${trimmed}`;
    else
        href = `https://${trimmed}`;
    return { ok: isAllowedLink(href), href };
}
