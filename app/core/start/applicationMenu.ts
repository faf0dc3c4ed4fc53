import type { Router } from 'vue-router'
import { onLocaleChange } from '@/i18n/localeState'
import type { ActionableMenuEntry, AppMenu } from '@/core/platform/menuModel'
import type { PlatformBridge } from '@/core/platform/platformBridge'

/**
 * Installs the application menu now and again on every change of language (same ids, new texts).
 * A route entry navigates; a shortcut entry goes to `onShortcut`. Failures are ignored: the page
 * works without a menu. Yields the operation that stops the re-installation.
 */
export function installApplicationMenu(
  bridge: PlatformBridge,
  router: Router,
  model: () => AppMenu,
  onShortcut: (entry: Extract<ActionableMenuEntry, { type: 'shortcut' }>) => void = () => {},
): () => void {
  const onAction = (entry: ActionableMenuEntry) => {
    if (entry.type === 'route') void router.push(entry.path)
    else onShortcut(entry)
  }
  const install = () => {
    bridge.setMenu(model(), onAction).catch(() => {})
  }
  install()
  return onLocaleChange(install)
}
