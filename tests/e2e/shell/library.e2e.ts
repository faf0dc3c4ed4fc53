import { spawnSync } from 'node:child_process'
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { expect, test } from '@playwright/test'
import type { Page } from 'puppeteer-core'
import { ADA, seedLibraryVault, type LibraryVault } from '../support/libraryVault'
import { startFastServer, type RunningServer } from '../support/serverProcess'
import { startShell, type RunningShell } from '../support/shellProcess'

// The library in the desktop shell: the vault the browser suite uses, signed in through the real
// form, and a copied password that goes through the shell's clipboard and is cleared by the shell.

/** The clipboard's text as another program on the same display reads it, or null when it holds none. */
function clipboardText(shell: RunningShell): string | null {
  const reader = spawnSync('xclip', ['-o', '-selection', 'clipboard'], { env: shell.env, encoding: 'utf8', timeout: 5_000 })
  return reader.status === 0 ? reader.stdout : null
}

const onPath = (page: Page, pattern: RegExp) =>
  page.waitForFunction((source) => new RegExp(source).test(window.location.pathname), { timeout: 60_000 }, pattern.source)

test.describe('the library in the desktop shell', () => {
  test.describe.configure({ timeout: 240_000 })
  let server: RunningServer
  let vault: LibraryVault
  let configHome: string
  let shell: RunningShell | undefined

  test.beforeAll(async () => {
    test.setTimeout(180_000)
    server = await startFastServer()
    vault = await seedLibraryVault(server)
    // The server is already chosen, as after a first run: the shell opens on sign-in.
    configHome = mkdtempSync(join(tmpdir(), 'coffermaster-library-'))
    mkdirSync(join(configHome, 'com.tovaluna.coffermaster'), { recursive: true })
    writeFileSync(join(configHome, 'com.tovaluna.coffermaster', 'server.json'), JSON.stringify({ server_url: server.baseUrl }))
  })
  test.afterAll(async () => {
    await shell?.stop()
    await server?.stop()
    rmSync(configHome, { recursive: true, force: true })
  })

  test('opens the seeded library, copies a password through the shell and has the shell clear it', async () => {
    shell = await startShell({ configHome })
    const page = shell.page
    await onPath(page, /^\/anmelden$/)
    // A short clearing delay, kept in the page's own settings across the reload.
    await page.evaluate(() => localStorage.setItem('cm.settings.v1', JSON.stringify({ autoLockMinutes: 15, clipboardClearSeconds: 10 })))
    await page.reload()
    await page.waitForSelector('input[autocomplete=username]')

    await page.type('input[autocomplete=username]', ADA.email)
    await page.type('input[autocomplete=current-password]', ADA.password)
    await page.keyboard.press('Enter')
    await onPath(page, /^\/alle(\/[0-9a-f-]+)?$/)
    await page.waitForFunction(() => document.querySelectorAll('[role=listbox] [role=option]').length === 6, { timeout: 60_000 })

    const titles = await page.$$eval('[role=listbox] [role=option]', (options) => options.map((option) => option.textContent ?? ''))
    expect(titles.some((title) => title.includes('GitHub'))).toBe(true)
    expect(titles.some((title) => title.includes('Rezept Käsespätzle'))).toBe(true)

    await page.click(`[role=option][data-entry-id="${vault.ids.github}"]`)
    await onPath(page, new RegExp(`^/alle/${vault.ids.github}$`))
    await page.waitForSelector('[aria-label="Eintrag GitHub"]')

    await page.click('[aria-label="Eintrag GitHub"] [aria-label="Passwort kopieren"]')
    await expect.poll(() => clipboardText(shell!), { timeout: 15_000 }).toBe('Lange-sichere-Passphrase-2026!')
    // Cleared by the shell after the ten seconds, while the page has kept running.
    await expect.poll(() => clipboardText(shell!), { timeout: 40_000 }).toBeNull()
  })
})
