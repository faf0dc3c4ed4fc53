import { currentLocale, onLocaleChange } from '@/i18n/localeState'
import type { PlatformBridge } from '@/core/platform/platformBridge'

/**
 * Tells the host the page's language now and on every change, so that its own dialogs (save,
 * print) speak it too. Yields the operation that stops following it.
 */
export function followDialogLanguage(bridge: PlatformBridge): () => void {
  bridge.setLanguage(currentLocale())
  return onLocaleChange((locale) => bridge.setLanguage(locale))
}
