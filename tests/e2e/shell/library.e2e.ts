import { spawnSync } from 'node:child_process'
import { expect, test } from '@playwright/test'
import { ADA } from '../support/libraryVault'
import { onPath, useSeededShellLibrary } from '../support/shellLibrary'
import type { RunningShell } from '../support/shellProcess'

// The library in the desktop shell: the vault the browser suite uses, signed in through the real
// form, and a copied password that goes through the shell's clipboard and is cleared by the shell.

/** The clipboard's text as another program on the same display reads it, or null when it holds none. */
function clipboardText(shell: RunningShell): string | null {
  const reader = spawnSync('xclip', ['-o', '-selection', 'clipboard'], { env: shell.env, encoding: 'utf8', timeout: 5_000 })
  return reader.status === 0 ? reader.stdout : null
}


test.describe('the library in the desktop shell', () => {
  test.describe.configure({ timeout: 240_000 })
  const library = useSeededShellLibrary('coffermaster-library-')

  test('opens the seeded library, copies a password through the shell and has the shell clear it', async () => {
    const shell = await library.start()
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

    await page.click(`[role=option][data-entry-id="${library.vault.ids.github}"]`)
    await onPath(page, new RegExp(`^/alle/${library.vault.ids.github}$`))
    await page.waitForSelector('[aria-label="Eintrag GitHub"]')

    await page.click('[aria-label="Eintrag GitHub"] [aria-label="Passwort kopieren"]')
    await expect.poll(() => clipboardText(shell!), { timeout: 15_000 }).toBe('Lange-sichere-Passphrase-2026!')
    // Cleared by the shell after the ten seconds, while the page has kept running.
    await expect.poll(() => clipboardText(shell!), { timeout: 40_000 }).toBeNull()
  })
})
