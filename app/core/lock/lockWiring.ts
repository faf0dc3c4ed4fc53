import { watch } from 'vue'
import type { Router } from 'vue-router'
import type { Environment } from '@/core/platform/environment'
import { detectOsFamily, type OsFamily } from '@/core/platform/osFamily'
import type { PlatformBridge } from '@/core/platform/platformBridge'
import { STORAGE_KEYS } from '@/core/preferences/keys'
import type { LockReason, SessionStatus, SignOutReason } from '@/core/session/sessionStore'
import { attachActivitySignals } from './activitySignals'
import { IdleTimer } from './idleTimer'
import { lockBus as pageLockBus, type LockBus } from './lockBus'
import { LockChannel } from './lockChannel'
import { attachLockShortcut } from './lockShortcut'
import { handleSystemLock, type SystemLockOptions } from './systemLock'

/** What the wiring needs of the session store (the store satisfies it). */
export interface LockWiringSession {
  readonly status: SessionStatus
  lock(reason?: LockReason, options?: { broadcast?: boolean }): Promise<void>
  signOut(reason?: SignOutReason, options?: { broadcast?: boolean; remote?: boolean }): Promise<boolean>
  bootstrap(): Promise<void>
}

export interface LockWiringOptions {
  session: LockWiringSession
  /** The `settings` store: auto-lock minutes (null = never) and its reload from storage. */
  settings: { readonly autoLockMinutes: number | null; reload(): void }
  environment: Environment
  /** Registers the router's session guard; runs first, before any lock signal is attached. */
  registerSessionGuard?: (router: Router) => void
  os?: OsFamily
  window?: Window
  document?: Document
  now?: () => number
  bus?: LockBus
  channel?: LockChannel
}

export interface LockWiring {
  idleTimer: IdleTimer
  /** The session's bootstrap, started as the last step. */
  bootstrapped: Promise<void>
  /** Desktop only, later in the start: locks on the shell's sleep, screen-lock and window-close signals. */
  attachSystemLock(bridge: Pick<PlatformBridge, 'onSystemLock' | 'log'>, options: SystemLockOptions): Promise<() => void>
  dispose(): void
}

/**
 * Connects everything that locks the vault: idle timer with activity signals, the shortcut, the
 * auto-lock time changed in another window, the lock bus and the channel to other windows, and
 * the timer following the session's status. Ends by starting the session's bootstrap.
 */
export function installLockWiring(router: Router, options: LockWiringOptions): LockWiring {
  const { session, settings, environment } = options
  const win = options.window ?? window
  const doc = options.document ?? document
  const bus = options.bus ?? pageLockBus
  const channel = options.channel ?? new LockChannel()
  const lockManually = () => void session.lock('manuell')

  options.registerSessionGuard?.(router)

  const idleTimer = new IdleTimer(options.now ?? (() => Date.now()), () => settings.autoLockMinutes, () => void session.lock('inaktiv'))
  const detachActivity = attachActivitySignals(win, doc, idleTimer)
  const detachShortcut = attachLockShortcut(win, environment, options.os ?? detectOsFamily(), lockManually)

  const onStorage = (event: StorageEvent) => {
    if (event.key === STORAGE_KEYS.settings) settings.reload()
  }
  win.addEventListener('storage', onStorage)

  channel.onMessage((message) => {
    if (message === 'lock') void session.lock('manuell', { broadcast: false })
    else void session.signOut('remote', { broadcast: false, remote: false })
  })
  const unsubscribe = bus.subscribe((message) => channel.post(message))

  const stopWatch = watch(
    () => session.status,
    (status) => (status === 'unlocked' ? idleTimer.start() : idleTimer.stop()),
    { immediate: true },
  )

  const bootstrapped = session.bootstrap()

  return {
    idleTimer,
    bootstrapped,
    attachSystemLock: (bridge, lockOptions) => bridge.onSystemLock((kind) => handleSystemLock(kind, lockOptions, lockManually, (line) => bridge.log(line))),
    dispose() {
      stopWatch()
      idleTimer.stop()
      detachActivity()
      detachShortcut()
      win.removeEventListener('storage', onStorage)
      unsubscribe()
      channel.close()
    },
  }
}
