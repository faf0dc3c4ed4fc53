import { findShellIpc } from './shellIpc'

/** `desktop` inside the native shell, `web` in any other browser. */
export type Environment = 'desktop' | 'web'

/** Decided once at start: the shell's IPC object is either there before the page runs or never. */
export function detectEnvironment(scope: object = globalThis): Environment {
  return findShellIpc(scope) ? 'desktop' : 'web'
}
