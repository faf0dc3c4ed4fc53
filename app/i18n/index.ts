import { loadInitialLocale } from './localeState'

export { i18n, translate, translateIn, translateList, hasMessage, type NamedValues } from './i18n'
export {
  currentLocale,
  loadInitialLocale,
  setLocale,
  applyAccountLocale,
  onLocaleChange,
  type PreferenceSource,
  type LocaleListener,
  type SetLocaleOptions,
} from './localeState'
export { LOCALES, LANGUAGES, DEFAULT_LOCALE, normaliseLocale, detectLocale, isAppLocale, type AppLocale, type LanguageInfo } from './locale'

// The language is settled when the catalogues load, before the first screen is drawn.
loadInitialLocale()
