import type { ClientPlatform } from '@/core/api/client'
import { detectEnvironment } from '@/core/platform/environment'

/**
 * What applying an update needs from outside the version store: the shell's updater (through the
 * `appUpdater` store), the system browser and a page reload. The start sequence plugs in the real
 * ones; until then the desktop page can only reload nothing and open nothing.
 */
export interface UpdateActions {
  platform: ClientPlatform
  /** The `appUpdater` store's status; `available` means a downloaded update can be installed. */
  updaterStatus(): string
  installUpdate(): Promise<void>
  /** Opens an address in the system browser; false when refused. */
  openExternal(url: string): Promise<boolean> | boolean
  reload(): void
}

export function defaultUpdateActions(): UpdateActions {
  return {
    platform: detectEnvironment(),
    updaterStatus: () => 'unconfigured',
    installUpdate: async () => {},
    openExternal: () => false,
    reload: () => globalThis.location?.reload(),
  }
}
