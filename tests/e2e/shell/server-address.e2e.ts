import { expect, test } from '@playwright/test'
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import type { Page } from 'puppeteer-core'
import { startShell, type RunningShell } from '../support/shellProcess'

type Settled = { ok: boolean; value: unknown }

async function invoke(page: Page, command: string, args?: Record<string, unknown>): Promise<Settled> {
  return page.evaluate(
    (name, payload) =>
      (window as any).__COFFERMASTER_IPC__
        .invoke(name, payload)
        .then((value: unknown) => ({ ok: true, value }), (reason: unknown) => ({ ok: false, value: reason })),
    command,
    args,
  )
}

test.describe('the server address commands', () => {
  let configHome: string
  let shell: RunningShell | undefined
  const folder = () => join(configHome, 'com.tovaluna.coffermaster')
  const serverFile = () => join(folder(), 'server.json')

  test.beforeAll(async () => {
    configHome = mkdtempSync(join(tmpdir(), 'coffermaster-server-address-'))
    shell = await startShell({ configHome })
  })
  test.afterAll(async () => {
    await shell?.stop()
    rmSync(configHome, { recursive: true, force: true })
  })

  test('validate_server_url normalises or names the rule, and stores nothing', async () => {
    const page = shell!.page
    const cases: Array<[string, Settled]> = [
      ['  Vault.Example.TEST  ', { ok: true, value: 'https://vault.example.test' }],
      ['localhost:3000', { ok: true, value: 'https://localhost:3000' }],
      ['http://127.0.0.1:8080/', { ok: true, value: 'http://127.0.0.1:8080' }],
      ['https://bücher.example.test:443/', { ok: true, value: 'https://xn--bcher-kva.example.test' }],
      // International names as the URL standard processes them (UTS #46), symbols included.
      ['https://😀.test', { ok: true, value: 'https://xn--e28h.test' }],
      ['☕.example.test:8443', { ok: true, value: 'https://xn--53h.example.test:8443' }],
      ['https://-ü.example.test', { ok: true, value: 'https://xn----eha.example.test' }],
      // Loopback, but out of the page's reach under its content security policy.
      ['http://127.0.0.2:8080', { ok: false, value: 'scheme_not_allowed' }],
      ['http://[::1]:8080/', { ok: false, value: 'scheme_not_allowed' }],
      ['   ', { ok: false, value: 'empty' }],
      ['https://exa mple.test', { ok: false, value: 'invalid' }],
      ['http://vault.example.test', { ok: false, value: 'scheme_not_allowed' }],
      ['https://user@vault.example.test', { ok: false, value: 'credentials_not_allowed' }],
      ['https://vault.example.test/?', { ok: false, value: 'path_not_allowed' }],
    ]
    for (const [url, expected] of cases) {
      expect(await invoke(page, 'validate_server_url', { url }), url).toEqual(expected)
    }
    for (const args of [{}, { url: 5 }]) {
      const refused = await invoke(page, 'validate_server_url', args)
      expect(refused.ok).toBe(false)
      expect(refused.value).toMatch(/url.*validate_server_url|validate_server_url.*url/)
    }
    expect(await invoke(page, 'get_server_url')).toEqual({ ok: true, value: null })
    expect(existsSync(serverFile())).toBe(false)
  })

  test('set_server_url writes server.json only for an acceptable address', async () => {
    const page = shell!.page
    expect(await invoke(page, 'set_server_url', { url: 'ftp://vault.example.test' })).toEqual({
      ok: false,
      value: 'scheme_not_allowed',
    })
    expect(existsSync(serverFile())).toBe(false)

    expect(await invoke(page, 'set_server_url', { url: 'HTTPS://Vault.Example.TEST:8443/' })).toEqual({
      ok: true,
      value: 'https://vault.example.test:8443',
    })
    expect(readFileSync(serverFile(), 'utf8')).toBe('{\n  "server_url": "https://vault.example.test:8443"\n}')
    expect(readdirSync(folder())).not.toContain('server.json.tmp')
    expect(await invoke(page, 'get_server_url')).toEqual({ ok: true, value: 'https://vault.example.test:8443' })

    expect(await invoke(page, 'set_server_url', { url: 'https://vault.example.test/api' })).toEqual({
      ok: false,
      value: 'path_not_allowed',
    })
    expect(await invoke(page, 'get_server_url')).toEqual({ ok: true, value: 'https://vault.example.test:8443' })
  })

  test('get_server_url reads the file again after a restart, and a damaged one as no address', async () => {
    await shell!.stop()
    shell = await startShell({ configHome })
    expect(await invoke(shell.page, 'get_server_url')).toEqual({ ok: true, value: 'https://vault.example.test:8443' })

    writeFileSync(serverFile(), '{"server_url": "  http://LOCALHOST:3000/ "}')
    expect(await invoke(shell.page, 'get_server_url')).toEqual({ ok: true, value: 'http://localhost:3000' })
    writeFileSync(serverFile(), '{"server_url": 42}')
    expect(await invoke(shell.page, 'get_server_url')).toEqual({ ok: true, value: null })
  })
})
