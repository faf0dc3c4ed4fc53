import { expect, test } from '@playwright/test'
import { startShell, type RunningShell } from '../support/shellProcess'

test.describe('the desktop shell', () => {
  let shell: RunningShell

  test.beforeAll(async () => {
    shell = await startShell({ env: { COFFERMASTER_LOG: '' } })
  })
  test.afterAll(async () => {
    await shell?.stop()
  })

  test('shows the embedded page as the desktop variant in its window', async () => {
    await shell.page.waitForSelector('[data-testid=environment]')
    const environment = await shell.page.$eval('[data-testid=environment]', (element) => element.textContent)
    expect(environment).toBe('desktop')
    // Without a stored server address the page shows the server screen.
    await shell.page.waitForFunction(() => window.location.pathname === '/server')
    expect(shell.page.url()).toBe('cmapp://localhost/server')
    expect(await shell.page.title()).toMatch(/ · Coffermaster$/)
    const policy = await shell.page.$eval('meta[http-equiv="Content-Security-Policy"]', (meta) =>
      meta.getAttribute('content'),
    )
    expect(policy).toContain("script-src 'self' 'wasm-unsafe-eval'")
  })

  test('installs only the frozen IPC object, before the page runs', async () => {
    const globals = await shell.page.evaluate(() => ({
      ipcFrozen: Object.isFrozen((window as any).__COFFERMASTER_IPC__),
      channelLibraryLeaked: 'QWebChannel' in window,
      replaceable: Object.getOwnPropertyDescriptor(window, '__COFFERMASTER_IPC__')?.writable,
    }))
    expect(globals).toEqual({ ipcFrozen: true, channelLibraryLeaked: false, replaceable: false })
    // The page's own start line went through the bridge before anything else.
    expect(shell.output()).toContain('[frontend] start server=none kind=desktop\n')
  })

  test('runs log_frontend and rejects what it does not know', async () => {
    const results = await shell.page.evaluate(async () => {
      const ipc = (window as any).__COFFERMASTER_IPC__
      const settle = (promise: Promise<unknown>) =>
        promise.then((value) => ({ ok: true, value }), (reason) => ({ ok: false, value: reason }))
      return {
        logged: await settle(ipc.invoke('log_frontend', { message: 'ä'.repeat(600) })),
        unknown: await settle(ipc.invoke('Log_frontend', { message: 'x' })),
        missing: await settle(ipc.invoke('log_frontend', {})),
        wrongType: await settle(ipc.invoke('log_frontend', { message: 5 })),
      }
    })
    expect(results.logged).toEqual({ ok: true, value: null })
    expect(results.unknown.ok).toBe(false)
    expect(results.unknown.value).toContain('not found')
    for (const refused of [results.missing, results.wrongType]) {
      expect(refused.ok).toBe(false)
      expect(refused.value).toMatch(/message.*log_frontend|log_frontend.*message/)
    }
    await expect.poll(() => shell.output()).toContain(`[frontend] ${'ä'.repeat(500)}\n`)
  })

  test('keeps the window on the embedded page', async () => {
    await shell.page.evaluate(() => {
      window.location.href = 'https://example.com/'
    })
    await new Promise((resolve) => setTimeout(resolve, 500))
    expect(shell.page.url()).toBe('cmapp://localhost/server')
  })
})
