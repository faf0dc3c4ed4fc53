import type { TabItem } from '@/kit'

/** The settings tabs in display order; the accounts tab only for administrators. */
export const SETTINGS_TABS = ['konto', 'sicherheit', 'wiederherstellung', 'darstellung', 'import-export', 'ueber', 'konten'] as const

export type SettingsTab = (typeof SETTINGS_TABS)[number]

/** Tabs whose label lives in their own catalogue group. */
const labelKeys: Partial<Record<SettingsTab, string>> = { 'import-export': 'importExport.tab' }

export function settingsTabItems(isAdmin: boolean, translate: (key: string) => string): TabItem[] {
  return SETTINGS_TABS.filter((id) => id !== 'konten' || isAdmin).map((id) => ({
    id,
    label: translate(labelKeys[id] ?? `settings.tabs.${id}`),
    badge: id === 'konten' ? translate('settings.adminBadge') : undefined,
  }))
}

/** The tab a settings path shows: its second segment, `konto` when there is none. */
export function activeSettingsTab(path: string): string {
  return path.split('/').filter(Boolean)[1] ?? 'konto'
}
