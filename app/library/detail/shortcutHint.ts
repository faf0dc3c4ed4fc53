import { shortcutLabel, type ShortcutId } from '@/library/shortcuts/shortcutTable'

/** A tooltip that names the shortcut doing the same: "Passwort kopieren (Strg+C)". */
export function withShortcut(label: string, id: ShortcutId): string {
  return `${label} (${shortcutLabel(id)})`
}
