/** The page's languages, in the order the language switcher lists them. */
export const LOCALES = ['de', 'en', 'pt-BR', 'es'];
export const DEFAULT_LOCALE = 'de';
export const LANGUAGES = [
    { code: 'de', name: 'Deutsch', short: 'DE', messageKey: 'language.de' },
    { code: 'en', name: 'English', short: 'EN', messageKey: 'language.en' },
    { code: 'pt-BR', name: 'Português', short: 'PT', messageKey: 'language.ptBR' },
    { code: 'es', name: 'Español', short: 'ES', messageKey: 'language.es' },
];
const BY_PRIMARY_SUBTAG = { de: 'de', en: 'en', pt: 'pt-BR', es: 'es' };
export function isAppLocale(value) {
    return LOCALES.includes(value);
}
/**
 * Maps any language tag to one of the page's languages by its primary subtag: `pt-PT` → `pt-BR`,
 * `en_GB` → `en`; null for languages the page does not speak and for non-texts.
 */
export function normaliseLocale(tag) {
    if (typeof tag !== 'string')
        return null;
    const primary = tag.replace(/_/g, '-').trim().split('-')[0].toLowerCase();
    return BY_PRIMARY_SUBTAG[primary] ?? null;
}
/** The first of the browser's preferred languages that the page speaks; English otherwise. */
export function detectLocale(preferred) {
    const list = Array.isArray(preferred) ? preferred : [preferred];
    for (const tag of list) {
        const locale = normaliseLocale(tag);
        if (locale)
            return locale;
    }
    return 'en';
}
/** A stored language counts only when it is exactly one of the four codes. */
export function initialLocale(stored, preferred) {
    return isAppLocale(stored) ? stored : detectLocale(preferred);
}
