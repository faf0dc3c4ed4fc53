import type { ShellIpc } from '@/core/platform/shellIpc'

/** Where invitation links come from: the shell holds the token until the page takes it. */
export interface DeepLinkSource {
  /** The waiting token (taking empties the shell's slot), or null. */
  take(): Promise<unknown>
  /** Calls `onWaiting` whenever a new token waits; resolves to the unsubscribe operation. */
  listen(onWaiting: () => void): Promise<() => void>
}

/**
 * The shell's side: the event carries no token (it would travel through every listener), so
 * each notice is followed by a take.
 */
export function shellDeepLinkSource(ipc: ShellIpc): DeepLinkSource {
  return {
    take: () => ipc.invoke<unknown>('deep_link_take_invitation'),
    listen: (onWaiting) => ipc.listen<unknown>('einladung-link', () => onWaiting()),
  }
}
