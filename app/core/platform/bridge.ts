import { createDesktopBridge } from './desktopBridge'
import type { PlatformBridge } from './platformBridge'
import { findShellIpc } from './shellIpc'
import { createWebBridge } from './webBridge'

let current: PlatformBridge | null = null

/** The page's one bridge; before the start creates it, a `web` bridge answers. */
export function platformBridge(): PlatformBridge {
  return (current ??= createWebBridge())
}

/** Start step: `desktop` when the shell's IPC object is present, else `web`. */
export function createPlatformBridge(scope: object = globalThis): PlatformBridge {
  const ipc = findShellIpc(scope)
  current = ipc ? createDesktopBridge(ipc) : createWebBridge()
  return current
}

/** For tests: puts a bridge in place (null returns to the default). */
export function setPlatformBridge(bridge: PlatformBridge | null): void {
  current = bridge
}
