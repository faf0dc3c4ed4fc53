import { maskSecrets } from '@/core/diagnostics/maskSecrets'
import { BiometricError, ServerUrlError, UpdaterError } from './bridgeErrors'
import { toShellMenu, type ActionableMenuEntry } from './menuModel'
import type { BiometricStatus, PlatformBridge, SystemLockKind, UpdateCheckResult } from './platformBridge'
import { safeExternalUrl } from './safeExternalUrl'
import type { ShellIpc } from './shellIpc'

function rethrowAs<T>(convert: (rejection: unknown) => Error) {
  return (rejection: unknown): T => {
    throw convert(rejection)
  }
}

function systemLockKind(payload: unknown): SystemLockKind {
  return payload === 'sleep' || payload === 'window-close' ? payload : 'screen-lock'
}

/** The bridge inside the native shell: every member goes through the shell's IPC object. */
export function createDesktopBridge(ipc: ShellIpc): PlatformBridge {
  const biometricCall = <T>(command: string, args: Record<string, unknown>) =>
    ipc.invoke<T>(`biometric_${command}`, args).catch(rethrowAs<T>(BiometricError.fromShellRejection))
  const updaterCall = <T>(command: string) => ipc.invoke<T>(command).catch(rethrowAs<T>(UpdaterError.fromShellRejection))
  const serverUrlCall = (command: string, url: string) =>
    ipc.invoke<string>(command, { url }).catch(rethrowAs<string>(ServerUrlError.fromShellRejection))

  // One subscription to picked menu items for the page's life; each installation swaps the table.
  let menuActions = new Map<string, ActionableMenuEntry>()
  let menuHandler: (entry: ActionableMenuEntry) => void = () => {}
  let menuListening: Promise<unknown> | null = null

  return {
    kind: 'desktop',
    biometric: {
      status: (account) => biometricCall<BiometricStatus>('status', { account }),
      enroll: async (account, secret) => void (await biometricCall('enroll', { account, secret })),
      unlock: (account) => biometricCall<string>('unlock', { account }),
      disable: async (account) => void (await biometricCall('disable', { account })),
    },
    updater: {
      check: () => updaterCall<UpdateCheckResult>('update_check'),
      install: async () => void (await updaterCall('update_install')),
    },
    clipboard: {
      writeText: async (text) => void (await ipc.invoke('plugin:clipboard|write_text', { text })),
      writeHtml: async (html, altText) => void (await ipc.invoke('plugin:clipboard|write_html', { html, altText })),
      readText: async () => (await ipc.invoke<string | null>('plugin:clipboard|read_text')) ?? null,
      clear: async () => void (await ipc.invoke('plugin:clipboard|clear')),
      armClear: async (text, seconds) => void (await ipc.invoke('clipboard_arm_clear', { text, seconds })),
      disarmClear: async () => void (await ipc.invoke('clipboard_disarm_clear')),
    },
    printing: {
      printDocument: async (html) => void (await ipc.invoke('plugin:printing|print_html', { html })),
    },
    async openExternal(url) {
      const safe = safeExternalUrl(url)
      if (safe === null) return false
      try {
        await ipc.invoke('plugin:opener|open_url', { url: safe })
        return true
      } catch {
        return false
      }
    },
    async getServerUrl() {
      try {
        const stored = await ipc.invoke<unknown>('get_server_url')
        return typeof stored === 'string' ? stored : null
      } catch {
        return null
      }
    },
    setServerUrl: (url) => serverUrlCall('set_server_url', url),
    validateServerUrl: (url) => serverUrlCall('validate_server_url', url),
    log(message) {
      try {
        // Every diagnostic line passes here, so no invitation token reaches the shell's output.
        ipc.invoke('log_frontend', { message: maskSecrets(message) }).catch(() => {})
      } catch {
        // Diagnostics never disturb the page.
      }
    },
    setLanguage(language) {
      try {
        ipc.invoke('set_language', { language }).catch(() => {})
      } catch {
        // The page works on with the host's dialogs in another language.
      }
    },
    async setMenu(menu, onAction) {
      const converted = toShellMenu(menu)
      menuListening ??= ipc.listen<{ id?: unknown } | null>('menu-item', (payload) => {
        const entry = typeof payload?.id === 'string' ? menuActions.get(payload.id) : undefined
        if (entry) menuHandler(entry)
      })
      await menuListening
      await ipc.invoke('plugin:menu|set_app_menu', { menu: converted.menu })
      menuActions = converted.actions
      menuHandler = onAction
    },
    onSystemLock: (callback) => ipc.listen<unknown>('system-lock', (payload) => callback(systemLockKind(payload))),
  }
}
