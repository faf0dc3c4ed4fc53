/** Every key the page keeps in local storage; the `.v1` suffix versions the value's format. */
export const STORAGE_KEYS = {
  locale: 'cm.locale.v1',
  theme: 'cm.theme.v1',
  pendingPreferences: 'cm.prefs.pending.v1',
  settings: 'cm.settings.v1',
  desktop: 'cm.desktop.v1',
  biometricUser: 'cm.touchid.v1',
  lastPasswordUse: 'cm.touchid.lastpw.v1',
} as const
