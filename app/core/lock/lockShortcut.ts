import type { Environment } from '@/core/platform/environment'
import type { OsFamily } from '@/core/platform/osFamily'

type KeyInput = Pick<KeyboardEvent, 'key' | 'code' | 'altKey' | 'ctrlKey' | 'metaKey' | 'shiftKey'>

/**
 * Control+L (Command+L on macOS) everywhere; Alt+L too in the browser, where Control+L belongs to
 * the address bar. The physical key counts for Alt because Alt changes the character on some layouts.
 */
export function isLockShortcut(event: KeyInput, environment: Environment, os: OsFamily): boolean {
  if (event.shiftKey) return false
  const isL = event.key.toLowerCase() === 'l'
  if (environment === 'web' && event.altKey && !event.metaKey && !event.ctrlKey && (isL || event.code === 'KeyL')) return true
  if (event.altKey || !isL) return false
  return os === 'mac' ? event.metaKey && !event.ctrlKey : event.ctrlKey && !event.metaKey
}

/** Captures the shortcut before text fields see it. Yields the detach operation. */
export function attachLockShortcut(target: Window, environment: Environment, os: OsFamily, lock: () => void): () => void {
  const listener = (event: KeyboardEvent) => {
    if (!isLockShortcut(event, environment, os)) return
    event.preventDefault()
    event.stopPropagation()
    lock()
  }
  target.addEventListener('keydown', listener, { capture: true })
  return () => target.removeEventListener('keydown', listener, { capture: true })
}
