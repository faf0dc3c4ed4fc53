import type { TabItem } from '@/kit'

/** The settings tabs in display order; the accounts tab only for administrators. */
export const SETTINGS_TABS = ['konto', 'sicherheit', 'wiederherstellung', 'darstellung', 'ueber', 'konten'] as const

export type SettingsTab = (typeof SETTINGS_TABS)[number]

export function settingsTabItems(isAdmin: boolean, translate: (key: string) => string): TabItem[] {
  return SETTINGS_TABS.filter((id) => id !== 'konten' || isAdmin).map((id) => ({
    id,
    label: translate(`settings.tabs.${id}`),
    badge: id === 'konten' ? translate('settings.adminBadge') : undefined,
  }))
}

/** The tab a settings path shows: its second segment, `konto` when there is none. */
export function activeSettingsTab(path: string): string {
  return path.split('/').filter(Boolean)[1] ?? 'konto'
}
