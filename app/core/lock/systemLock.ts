import type { SystemLockKind } from '@/core/platform/platformBridge'

export interface SystemLockOptions {
  lockOnSleep: boolean
  lockOnScreenLock: boolean
  lockOnWindowClose: boolean
}

const OPTION_OF: Record<SystemLockKind, keyof SystemLockOptions> = {
  sleep: 'lockOnSleep',
  'screen-lock': 'lockOnScreenLock',
  'window-close': 'lockOnWindowClose',
}

/** The shell reports sleep, screen lock or window close; each locks when its option is on. */
export function handleSystemLock(
  kind: SystemLockKind,
  options: SystemLockOptions,
  lock: () => void,
  log: (line: string) => void,
): void {
  const known = kind in OPTION_OF ? kind : 'screen-lock'
  const enabled = options[OPTION_OF[known]]
  log(`system-lock ${known} enabled=${enabled}`)
  if (enabled) lock()
}
