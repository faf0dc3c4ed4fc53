/** What the emergency kit shows, in the current language; the PDF and the print sheet both draw it. */
export interface EmergencyKit {
  brand: string
  title: string
  rows: readonly { label: string; value: string }[]
  intro?: string
  words: readonly string[]
  footer: string
}

export interface KitOwner {
  name: string
  email: string
  server: string
}

type Translate = (key: string) => string

export function emergencyKitContent(t: Translate, owner: KitOwner, words: readonly string[]): EmergencyKit {
  return {
    brand: t('app.name'),
    title: t('settings.recovery.emergencyKit'),
    rows: [
      { label: t('settings.recovery.name'), value: owner.name },
      { label: t('settings.recovery.email'), value: owner.email },
      { label: t('settings.recovery.server'), value: owner.server },
    ],
    intro: t('settings.recovery.hint'),
    words,
    footer: t('settings.recovery.masterPasswordLine'),
  }
}

/** Two digits with a leading zero: 01 … 12. */
export function wordNumber(index: number): string {
  return String(index + 1).padStart(2, '0')
}
