import { ServerUrlError } from './bridgeErrors'
import type { PlatformBridge } from './platformBridge'
import { safeExternalUrl } from './safeExternalUrl'

type OpenWindow = (url: string, target: string, features: string) => unknown

/** The bridge of a page in a plain browser: no shell, so no biometrics, updates or server choice. */
export function createWebBridge(open: OpenWindow = (...args) => globalThis.window?.open(...args)): PlatformBridge {
  return {
    kind: 'web',
    biometric: null,
    updater: null,
    clipboard: null,
    printing: null,
    async openExternal(url) {
      const safe = safeExternalUrl(url)
      if (safe === null) return false
      open(safe, '_blank', 'noopener,noreferrer')
      return true
    },
    getServerUrl: async () => null,
    setServerUrl: async () => Promise.reject(new ServerUrlError('unsupported')),
    validateServerUrl: async () => Promise.reject(new ServerUrlError('unsupported')),
    log: () => {},
    setLanguage: () => {},
    setMenu: async () => {},
    onSystemLock: async () => () => {},
  }
}
