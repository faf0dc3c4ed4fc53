import { createI18n, type Composer, type I18n } from 'vue-i18n'
import de from './de.json'
import en from './en.json'
import ptBR from './pt-BR.json'
import es from './es.json'
import { DEFAULT_LOCALE, type AppLocale } from './locale'

/**
 * The catalogues in vue-i18n's composition mode. Lookup runs current → `de` → `en`: German is
 * the complete reference catalogue, English the last resort. Messages are compiled to syntax trees
 * rather than functions, so the page's content security policy (no eval) holds.
 */
export const i18n: I18n<Record<string, unknown>, Record<string, unknown>, Record<string, unknown>, string, false> = createI18n({
  legacy: false,
  locale: DEFAULT_LOCALE as string,
  fallbackLocale: ['de', 'en'],
  messages: { de, en, 'pt-BR': ptBR, es },
  // A missing key falls back silently; the catalogue consistency test guards completeness instead.
  missingWarn: false,
  fallbackWarn: false,
})

export type NamedValues = Record<string, unknown>

const composer: Composer = i18n.global

/** The message for `key` in the current language, with named values and an optional plural count. */
export function translate(key: string, named: NamedValues = {}, count?: number): string {
  return count === undefined ? composer.t(key, named) : composer.t(key, named, count)
}

/** The same in an explicit language (`de`, `en`, `pt-BR`, `es`), still with the fallbacks. */
export function translateIn(locale: AppLocale, key: string, named: NamedValues = {}, count?: number): string {
  return composer.t(key, named, count === undefined ? { locale } : { locale, plural: count })
}

/** A message with positional values (`{0}`), as the server's validation rules carry them. */
export function translateList(key: string, values: unknown[], count?: number): string {
  return count === undefined ? composer.t(key, values) : composer.t(key, values, count)
}

/**
 * Whether `key` names a text in `locale`'s catalogue. Only own members count: keys are built from
 * codes and field names the server sends, and a name like `constructor` must not reach into the
 * catalogue objects' prototypes.
 */
function catalogueHas(locale: string, key: string): boolean {
  let node: unknown = composer.getLocaleMessage(locale)
  for (const part of key.split('.')) {
    if (typeof node !== 'object' || node === null || !Object.hasOwn(node, part)) return false
    node = (node as Record<string, unknown>)[part]
  }
  return typeof node === 'string'
}

/** Whether the current language or one of its fallbacks has `key`. */
export function hasMessage(key: string): boolean {
  const chain = [composer.locale.value, 'de', 'en']
  return chain.some((locale) => catalogueHas(locale, key))
}
