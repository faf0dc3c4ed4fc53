// @vitest-environment happy-dom
import 'fake-indexeddb/auto'
import { afterEach, describe, expect, it } from 'vitest'
import { apiClient } from '@/core/api/sharedClient'
import { setPlatformBridge } from '@/core/platform/bridge'
import { SHELL_IPC_GLOBAL } from '@/core/platform/shellIpc'
import { fakeShellIpc } from '@/core/platform/testing'
import { startApp } from './startApp'

const answers: Record<string, unknown> = {
  '/api/v1/meta': { server_version: '2.0.1', api_version: '1', clients: {} },
  '/api/v1/setup/status': { setup_required: false, kdf_defaults: { alg: 'argon2id13', mem_kib: 8192, ops: 1, par: 1 } },
}

afterEach(() => {
  delete (globalThis as Record<string, unknown>)[SHELL_IPC_GLOBAL]
  setPlatformBridge(null)
  apiClient.setFetch(null)
})

describe('start on the desktop with a stored server address', () => {
  it('talks to that server, installs the menu, logs the start and leads to the sign-in', async () => {
    const requested: string[] = []
    apiClient.setFetch(async (url) => {
      requested.push(url)
      const path = new URL(url).pathname
      return new Response(JSON.stringify(answers[path] ?? {}), { status: path in answers ? 200 : 404 })
    })
    const shell = fakeShellIpc({ get_server_url: () => 'https://vault.example', update_check: () => ({ state: 'up_to_date' }) })
    ;(globalThis as Record<string, unknown>)[SHELL_IPC_GLOBAL] = shell.ipc
    document.body.innerHTML = '<div id="app"></div>'

    const { router, bridge, app } = await startApp()
    await router.isReady()
    await new Promise((resolve) => setTimeout(resolve, 50))

    expect(bridge.kind).toBe('desktop')
    expect(document.documentElement.dataset.theme).toBe('petrol')
    expect(router.currentRoute.value.path).toBe('/anmelden')
    expect(requested).toContain('https://vault.example/api/v1/setup/status')
    expect(requested).toContain('https://vault.example/api/v1/meta')
    const commands = shell.calls.map((call) => call.command)
    expect(commands[0]).toBe('get_server_url')
    expect(commands).toEqual(expect.arrayContaining(['plugin:menu|set_app_menu', 'update_check']))
    expect(shell.calls.map((call) => call.args?.message)).toContain('start server=https://vault.example kind=desktop')
    expect(document.querySelector('[data-testid=environment]')?.textContent).toBe('desktop')
    app.unmount()
  })
})
