export { STORAGE_KEYS } from './keys'
export { useSettingsStore, AUTO_LOCK_MINUTES, CLIPBOARD_CLEAR_SECONDS, type AutoLockMinutes, type ClipboardClearSeconds } from './settingsStore'
export {
  THEMES,
  MODES,
  DEFAULT_THEME,
  currentTheme,
  readStoredTheme,
  applyStoredTheme,
  setTheme,
  setMode,
  applyAccountTheme,
  onThemeChange,
  type ThemeName,
  type ThemeMode,
  type ThemeState,
} from './theme'
export { startPreferenceSync, type PreferenceSession } from './preferenceSync'
export { readPending, setPending, clearPending, type PendingPreferences } from './pendingPreferences'
export * from './deviceKeys'
export type { PreferenceSource } from './preferenceListeners'
