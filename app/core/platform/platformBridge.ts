import type { Environment } from './environment'
import type { ActionableMenuEntry, AppMenu } from './menuModel'

export interface BiometricStatus {
  availability: string
  enrolled: boolean
  bootTime: number | null
}

export interface BiometricFacility {
  status(account: string): Promise<BiometricStatus>
  enroll(account: string, secret: string): Promise<void>
  /** Yields the account's unlock key as Base64url text. */
  unlock(account: string): Promise<string>
  disable(account: string): Promise<void>
}

export type UpdateCheckResult = { state: string; info?: { version?: string; notes?: string | null } }

export interface UpdaterFacility {
  check(): Promise<UpdateCheckResult>
  install(): Promise<void>
}

export interface ClipboardFacility {
  writeText(text: string): Promise<void>
  writeHtml(html: string, altText: string): Promise<void>
  readText(): Promise<string | null>
  clear(): Promise<void>
  armClear(text: string, seconds: number): Promise<void>
  disarmClear(): Promise<void>
}

export interface PrintingFacility {
  /**
   * Prints a complete HTML document (scripts do not run in it) through the system's print dialog;
   * settles once the job is handed over or the dialog is cancelled.
   */
  printDocument(html: string): Promise<void>
}

export type SystemLockKind = 'sleep' | 'window-close' | 'screen-lock'

/** Everything the page may ask of its host; `desktop` is the native shell, `web` a plain browser. */
export interface PlatformBridge {
  readonly kind: Environment
  readonly biometric: BiometricFacility | null
  readonly updater: UpdaterFacility | null
  readonly clipboard: ClipboardFacility | null
  /** Printing of whole documents by the host; absent in a browser, where the page prints itself. */
  readonly printing: PrintingFacility | null
  /** Opens an http(s) address outside the page; false when refused or when the host failed. */
  openExternal(url: string): Promise<boolean>
  getServerUrl(): Promise<string | null>
  setServerUrl(url: string): Promise<string>
  validateServerUrl(url: string): Promise<string>
  /** Fire and forget: a diagnostic line for the shell's error output. */
  log(message: string): void
  /** Fire and forget: the host's own dialogs (save, print) speak the page's language. */
  setLanguage(language: string): void
  setMenu(menu: AppMenu, onAction: (entry: ActionableMenuEntry) => void): Promise<void>
  onSystemLock(callback: (kind: SystemLockKind) => void): Promise<() => void>
}
