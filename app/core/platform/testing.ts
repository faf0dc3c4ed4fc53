import type { ShellIpc } from './shellIpc'

type Handler = (args: Record<string, unknown> | undefined) => unknown

/** A shell IPC object that answers from a table and lets tests emit events. */
export function fakeShellIpc(answers: Record<string, Handler> = {}) {
  const calls: { command: string; args: Record<string, unknown> | undefined }[] = []
  const listeners = new Map<string, ((payload: unknown) => void)[]>()
  const ipc: ShellIpc = {
    async invoke<T>(command: string, args?: Record<string, unknown>): Promise<T> {
      calls.push({ command, args })
      const answer = answers[command]
      return (answer ? await answer(args) : null) as T
    },
    async listen<T>(event: string, handler: (payload: T) => void) {
      const list = listeners.get(event) ?? []
      list.push(handler as (payload: unknown) => void)
      listeners.set(event, list)
      return () => listeners.set(event, (listeners.get(event) ?? []).filter((h) => h !== handler))
    },
  }
  const emit = (event: string, payload: unknown) => listeners.get(event)?.forEach((handler) => handler(payload))
  return { ipc, calls, emit }
}

export function rejectWith(value: unknown): Handler {
  return () => Promise.reject(value)
}
