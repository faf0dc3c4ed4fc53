import { createI18n } from 'vue-i18n';
import de from './de.json';
import en from './en.json';
import ptBR from './pt-BR.json';
import es from './es.json';
import { DEFAULT_LOCALE } from './locale';
/**
 * The catalogues in vue-i18n's composition mode. Lookup runs current → `de` → `en`: German is
 * the complete reference catalogue, English the last resort. Messages are compiled to syntax trees
 * rather than functions, so the page's content security policy (no eval) holds.
 */
export const i18n = createI18n({
    legacy: false,
    locale: DEFAULT_LOCALE,
    fallbackLocale: ['de', 'en'],
    messages: { de, en, 'pt-BR': ptBR, es },
    // A missing key falls back silently; the catalogue consistency test guards completeness instead.
    missingWarn: false,
    fallbackWarn: false,
});
const composer = i18n.global;
/** The message for `key` in the current language, with named values and an optional plural count. */
export function translate(key, named = {}, count) {
    return count === undefined ? composer.t(key, named) : composer.t(key, named, count);
}
/** The same in an explicit language (`de`, `en`, `pt-BR`, `es`), still with the fallbacks. */
export function translateIn(locale, key, named = {}, count) {
    return composer.t(key, named, count === undefined ? { locale } : { locale, plural: count });
}
/** A message with positional values (`{0}`), as the server's validation rules carry them. */
export function translateList(key, values, count) {
    return count === undefined ? composer.t(key, values) : composer.t(key, values, count);
}
/**
 * Whether `key` names a text in `locale`'s catalogue. Only own members count: keys are built from
 * codes and field names the server sends, and a name like `constructor` must not reach into the
 * catalogue objects' prototypes.
 */
function catalogueHas(locale, key) {
    let node = composer.getLocaleMessage(locale);
    for (const part of key.split('.')) {
        if (typeof node !== 'object' || node === null || !Object.hasOwn(node, part))
            return false;
        node = node[part];
    }
    return typeof node === 'string';
}
/** Whether the current language or one of its fallbacks has `key`. */
export function hasMessage(key) {
    const chain = [composer.locale.value, 'de', 'en'];
    return chain.some((locale) => catalogueHas(locale, key));
}
