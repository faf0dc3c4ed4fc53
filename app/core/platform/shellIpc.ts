/**
 * The object the desktop shell installs in the page's global scope before any page script runs.
 * Its presence is what makes the page a `desktop` page; every shell command goes through it.
 */
export interface ShellIpc {
  /** Runs a shell command; rejects with the shell's text when the command fails. */
  invoke<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T>
  /** Subscribes to a shell event; resolves to the function that ends the subscription. */
  listen<T = unknown>(event: string, handler: (payload: T) => void): Promise<() => void>
}

export const SHELL_IPC_GLOBAL = '__COFFERMASTER_IPC__'

function isShellIpc(value: unknown): value is ShellIpc {
  if (typeof value !== 'object' || value === null) return false
  const candidate = value as Partial<ShellIpc>
  return typeof candidate.invoke === 'function' && typeof candidate.listen === 'function'
}

/** The shell's IPC object, or null when the page runs in a plain browser. */
export function findShellIpc(scope: object = globalThis): ShellIpc | null {
  const candidate = (scope as Record<string, unknown>)[SHELL_IPC_GLOBAL]
  return isShellIpc(candidate) ? candidate : null
}
