import { readonly, ref } from 'vue'
import { STORAGE_KEYS } from './keys'
import { createPreferenceListeners, type PreferenceListener, type PreferenceSource } from './preferenceListeners'
import { readStoredObject, writeStoredJson } from './storage'

export const THEMES = ['petrol', 'nachtblau'] as const
export const MODES = ['light'] as const

export type ThemeName = (typeof THEMES)[number]
export type ThemeMode = (typeof MODES)[number]

export interface ThemeState {
  theme: ThemeName
  mode: ThemeMode
}

export const DEFAULT_THEME: ThemeState = { theme: 'petrol', mode: 'light' }

export function isThemeName(value: unknown): value is ThemeName {
  return THEMES.includes(value as ThemeName)
}

export function isThemeMode(value: unknown): value is ThemeMode {
  return MODES.includes(value as ThemeMode)
}

const state = ref<ThemeState>({ ...DEFAULT_THEME })
const listeners = createPreferenceListeners<ThemeState>()

/** The theme in use; change it only through `setTheme` and `setMode`. */
export const currentTheme = readonly(state)

/** The stored theme, each member read on its own and defaulted on its own. */
export function readStoredTheme(): ThemeState {
  const stored = readStoredObject(STORAGE_KEYS.theme)
  return {
    theme: isThemeName(stored?.theme) ? stored.theme : DEFAULT_THEME.theme,
    mode: isThemeMode(stored?.mode) ? stored.mode : DEFAULT_THEME.mode,
  }
}

// The style sheets key on these two attributes of the root element.
function applyToDocument({ theme, mode }: ThemeState): void {
  if (typeof document === 'undefined') return
  document.documentElement.dataset.theme = theme
  document.documentElement.dataset.mode = mode
}

/** Start-up: applies the stored theme before anything is drawn. */
export function applyStoredTheme(): ThemeState {
  state.value = readStoredTheme()
  applyToDocument(state.value)
  return { ...state.value }
}

export interface SetThemeOptions {
  persist?: boolean
  source?: PreferenceSource
}

function change(next: ThemeState, { persist = true, source = 'user' }: SetThemeOptions): void {
  const changed = next.theme !== state.value.theme || next.mode !== state.value.mode
  state.value = next
  applyToDocument(next)
  if (persist) writeStoredJson(STORAGE_KEYS.theme, next)
  if (changed) listeners.notify({ ...next }, source)
}

/** An unknown theme changes nothing. */
export function setTheme(theme: unknown, options: SetThemeOptions = {}): ThemeState {
  if (isThemeName(theme)) change({ ...state.value, theme }, options)
  return { ...state.value }
}

export function setMode(mode: unknown, options: SetThemeOptions = {}): ThemeState {
  if (isThemeMode(mode)) change({ ...state.value, mode }, options)
  return { ...state.value }
}

/** Adopts the account's theme; for one the page does not know, listeners hear the device's theme instead. */
export function applyAccountTheme(theme: unknown): ThemeState {
  if (isThemeName(theme)) return setTheme(theme, { source: 'account' })
  listeners.notify({ ...state.value }, 'init')
  return { ...state.value }
}

export function onThemeChange(listener: PreferenceListener<ThemeState>): () => void {
  return listeners.add(listener)
}

/** Forgets listeners and returns to the default theme; for tests. */
export function resetThemeState(): void {
  listeners.clear()
  state.value = { ...DEFAULT_THEME }
}
