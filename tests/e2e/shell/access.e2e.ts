import { execFile } from 'node:child_process'
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs'
import { createServer } from 'node:net'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { promisify } from 'node:util'
import { expect, test } from '@playwright/test'
import type { Page } from 'puppeteer-core'
import { createFirstAdministrator } from '../support/pageAccounts'
import { repositoryRoot, shellBinary } from '../support/paths'
import { startFastServer, type RunningServer } from '../support/serverProcess'
import { startShell, type RunningShell } from '../support/shellProcess'

const token = 'AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-_abcde'
const link = `coffermaster://einladung/${token}`

/** A loopback port on which nothing listens. */
async function unusedPort(): Promise<number> {
  const probe = createServer()
  await new Promise<void>((resolve) => probe.listen(0, '127.0.0.1', resolve))
  const { port } = probe.address() as { port: number }
  await new Promise((resolve) => probe.close(resolve))
  return port
}

/** The text of a server error in the language the page chose. */
async function serverErrorText(page: Page, code: string): Promise<string> {
  const language = await page.evaluate(() => document.documentElement.lang)
  const catalogue = JSON.parse(readFileSync(`${repositoryRoot}app/i18n/${language}.json`, 'utf8'))
  return catalogue.desktop.server.error[code]
}

async function connect(page: Page, address: string): Promise<void> {
  const field = '[data-testid=server-address]'
  await page.click(field, { clickCount: 3 })
  await page.keyboard.press('Backspace')
  await page.type(field, address)
  await page.keyboard.press('Enter')
}

const onPath = (page: Page, path: string) => page.waitForFunction((expected) => window.location.pathname === expected, {}, path)

test.describe('access screens in the desktop shell', () => {
  let server: RunningServer
  let configHome: string
  const serverFile = () => join(configHome, 'com.tovaluna.coffermaster', 'server.json')

  test.beforeAll(async () => {
    server = await startFastServer()
    configHome = mkdtempSync(join(tmpdir(), 'coffermaster-access-'))
  })
  test.afterAll(async () => {
    await server?.stop()
    rmSync(configHome, { recursive: true, force: true })
  })

  test('the server screen names what is wrong, connects to a real server and then asks about a waiting link', async () => {
    // Started by an invitation link before any server is known: the question waits.
    const shell = await startShell({ configHome, args: [link] })
    try {
      const page = shell.page
      await page.waitForSelector('[data-testid=server-address]')
      const { port } = new URL(server.baseUrl)
      const refusals = [
        ['https://vault.example.test/pfad', 'path_not_allowed'],
        [`http://127.0.0.1:${await unusedPort()}`, 'unreachable'],
        // Loopback addresses the page may not connect to are refused with what to use instead,
        // not left to fail as if no server answered.
        [`http://127.0.0.2:${port}`, 'scheme_not_allowed'],
        [`http://[::1]:${port}`, 'scheme_not_allowed'],
      ] as const
      for (const [address, code] of refusals) {
        await connect(page, address)
        const expected = await serverErrorText(page, code)
        await page.waitForFunction((text) => document.querySelector('[data-testid=server-error]')?.textContent?.trim() === text, {}, expected)
      }
      expect(await page.$('[data-testid=deeplink-dialog]')).toBeNull()
      expect(existsSync(serverFile())).toBe(false)

      await connect(page, server.baseUrl)
      await onPath(page, '/einrichtung')
      expect(JSON.parse(readFileSync(serverFile(), 'utf8'))).toEqual({ server_url: server.baseUrl })
      await page.waitForSelector('[data-testid=deeplink-dialog]')
      await page.click('[data-testid=deeplink-cancel]')
      await page.waitForFunction(() => !document.querySelector('[data-testid=deeplink-dialog]'))
      expect(new URL(page.url()).pathname).toBe('/einrichtung')
    } finally {
      await shell.stop()
    }
  })

  test('an invitation link handed to the running program is asked about and opened', async () => {
    await createFirstAdministrator(server.baseUrl, { name: 'Ada', email: 'ada@example.org', password: 'correct horse battery staple' })
    const shell: RunningShell = await startShell({ configHome })
    try {
      const page = shell.page
      await onPath(page, '/anmelden')
      expect(await page.$('[data-testid=deeplink-dialog]')).toBeNull()

      // As the operating system would: the program once more, with the link; it hands over and ends.
      const { QTWEBENGINE_REMOTE_DEBUGGING: _debugging, ...env } = shell.env
      await promisify(execFile)(shellBinary, [link], { env, timeout: 20_000 })
      await page.waitForSelector('[data-testid=deeplink-dialog]')
      await page.click('[data-testid=deeplink-open]')
      await onPath(page, `/einladung/${token}`)
      expect(await page.$('[data-testid=deeplink-dialog]')).toBeNull()
    } finally {
      await shell.stop()
    }
  })
})
