import { i18n } from './i18n'
import { DEFAULT_LOCALE, initialLocale, normaliseLocale, type AppLocale } from './locale'
import { readStored, writeStored } from '@/core/preferences/storage'
import { STORAGE_KEYS } from '@/core/preferences/keys'
import { createPreferenceListeners, type PreferenceListener, type PreferenceSource } from '@/core/preferences/preferenceListeners'

export type { PreferenceSource }

export type LocaleListener = PreferenceListener<AppLocale>

const listeners = createPreferenceListeners<AppLocale>()

export function currentLocale(): AppLocale {
  return i18n.global.locale.value as AppLocale
}

function applyToDocument(locale: AppLocale): void {
  if (typeof document !== 'undefined') document.documentElement.lang = locale
}

function browserLanguages(): readonly string[] {
  const nav = globalThis.navigator
  if (!nav) return []
  return nav.languages?.length ? nav.languages : [nav.language]
}

/** Chooses the start language (stored choice, else the browser's) and shows it on the document. */
export function loadInitialLocale(): AppLocale {
  const locale = initialLocale(readStored(STORAGE_KEYS.locale), browserLanguages())
  i18n.global.locale.value = locale
  applyToDocument(locale)
  return locale
}

export interface SetLocaleOptions {
  persist?: boolean
  source?: PreferenceSource
}

/** Switches the language; a tag the page does not speak leaves the current one. Yields the language in use. */
export function setLocale(tag: unknown, { persist = true, source = 'user' }: SetLocaleOptions = {}): AppLocale {
  const locale = normaliseLocale(tag)
  const previous = currentLocale()
  if (!locale) return previous
  i18n.global.locale.value = locale
  applyToDocument(locale)
  if (persist) writeStored(STORAGE_KEYS.locale, locale)
  if (locale !== previous) listeners.notify(locale, source)
  return locale
}

/**
 * Adopts the account's language. An account language the page does not speak changes nothing
 * here, but listeners still hear the device's language so it can be written back to the account.
 */
export function applyAccountLocale(tag: unknown): AppLocale {
  if (normaliseLocale(tag)) return setLocale(tag, { source: 'account' })
  const locale = currentLocale()
  listeners.notify(locale, 'init')
  return locale
}

export function onLocaleChange(listener: LocaleListener): () => void {
  return listeners.add(listener)
}

/** Forgets listeners and returns to German; for tests. */
export function resetLocaleState(): void {
  listeners.clear()
  i18n.global.locale.value = DEFAULT_LOCALE
}
