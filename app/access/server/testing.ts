import { vi } from 'vitest'
import { setPlatformBridge } from '@/core/platform/bridge'
import { createDesktopBridge } from '@/core/platform/desktopBridge'
import { fakeShellIpc } from '@/core/platform/testing'

type ShellAnswers = Parameters<typeof fakeShellIpc>[0]

/**
 * A desktop bridge over a scripted shell that accepts every address as it is typed (trimmed),
 * unless `answers` says otherwise, and a network on which `/meta` answers as a server does.
 */
export function connectableDesktop(answers: ShellAnswers = {}, meta: () => Promise<Response> = metaAnswer) {
  const accept = (args: Record<string, unknown> | undefined) => String(args?.url).trim()
  const shell = fakeShellIpc({ validate_server_url: accept, set_server_url: accept, ...answers })
  setPlatformBridge(createDesktopBridge(shell.ipc))
  const fetch = vi.fn((_input: RequestInfo | URL, _init?: RequestInit) => meta())
  vi.stubGlobal('fetch', fetch)
  return { shell, fetch }
}

export async function metaAnswer(): Promise<Response> {
  return new Response(JSON.stringify({ api_version: '1', server_version: '2.0.1', clients: {} }), {
    status: 200,
    headers: { 'Content-Type': 'application/json' },
  })
}

export function noServer(): Promise<Response> {
  return Promise.reject(new TypeError('Failed to fetch'))
}
