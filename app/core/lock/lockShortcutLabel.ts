import type { Environment } from '@/core/platform/environment'
import type { OsFamily } from '@/core/platform/osFamily'

/**
 * The lock shortcut as the lock screen and the security settings name it: Command+L on macOS, Control+L elsewhere, and the
 * Alt variant in a browser, where Control+L belongs to the address bar. macOS writes symbols
 * without separator, the other systems the translated key names joined with "+".
 */
export function lockShortcutLabel(os: OsFamily, environment: Environment, keyName: (name: 'ctrl' | 'alt') => string): string {
  const web = environment === 'web'
  if (os === 'mac') return web ? '⌥L' : '⌘L'
  return `${keyName(web ? 'alt' : 'ctrl')}+L`
}
