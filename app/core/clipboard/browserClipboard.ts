import type { ClipboardBackend } from './clipboardBackend'

interface BrowserScope {
  navigator?: Pick<Navigator, 'clipboard' | 'permissions'>
  ClipboardItem?: typeof ClipboardItem
}

function clipboardOf(scope: BrowserScope): Clipboard {
  const clipboard = scope.navigator?.clipboard
  if (!clipboard) throw new Error('clipboard_unavailable')
  return clipboard
}

/**
 * The page's clipboard interface in a plain browser. Reading needs the clipboard-read permission
 * already granted: asking would put a prompt in front of the user at an arbitrary moment.
 */
export function browserClipboard(scope: BrowserScope = globalThis as BrowserScope): ClipboardBackend {
  return {
    writeText: (text) => clipboardOf(scope).writeText(text),
    async writeRich(text, html) {
      const clipboard = clipboardOf(scope)
      const Item = scope.ClipboardItem
      if (!Item || typeof clipboard.write !== 'function') {
        await clipboard.writeText(text)
        return false
      }
      await clipboard.write([
        new Item({ 'text/plain': new Blob([text], { type: 'text/plain' }), 'text/html': new Blob([html], { type: 'text/html' }) }),
      ])
      return true
    },
    async readText() {
      try {
        const permission = await scope.navigator?.permissions?.query({ name: 'clipboard-read' as PermissionName })
        if (permission?.state !== 'granted') return null
        return await clipboardOf(scope).readText()
      } catch {
        return null
      }
    },
  }
}
