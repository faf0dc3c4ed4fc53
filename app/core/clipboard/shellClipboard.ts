import type { ClipboardFacility } from '@/core/platform/platformBridge'
import type { ClipboardBackend } from './clipboardBackend'

/** The native shell's clipboard: always readable, HTML always possible, with its own auto-clear. */
export function shellClipboard(facility: ClipboardFacility): ClipboardBackend {
  return {
    // An empty text would leave an empty text entry behind; clearing removes the content instead.
    writeText: (text) => (text === '' ? facility.clear() : facility.writeText(text)),
    async writeRich(text, html) {
      await facility.writeHtml(html, text)
      return true
    },
    readText: () => facility.readText(),
    armClear: (text, seconds) => facility.armClear(text, seconds),
    disarmClear: () => facility.disarmClear(),
  }
}
