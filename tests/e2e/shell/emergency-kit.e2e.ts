import { execFile, execFileSync } from 'node:child_process'
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { promisify } from 'node:util'
import { expect, test } from '@playwright/test'
import type { ElementHandle, Page } from 'puppeteer-core'
import { repositoryRoot } from '../support/paths'
import { startFastServer, type RunningServer } from '../support/serverProcess'
import { startShell, type RunningShell } from '../support/shellProcess'

// The emergency kit leaves the desktop program as a file: the shell asks where to save the
// page's download in its save dialog, which this test answers with the keyboard as a user would.
const PASSWORD = 'Elefant Tresor Sommer Wiese'

type Catalogue = Record<string, unknown>

function lookup(catalogue: Catalogue, key: string): string {
  return key.split('.').reduce<unknown>((node, part) => (node as Catalogue)[part], catalogue) as string
}

/** The form control of the label with exactly this text. */
async function control(page: Page, label: string): Promise<ElementHandle<HTMLInputElement>> {
  const handle = await page.waitForFunction(
    (text) => [...document.querySelectorAll('label')].find((candidate) => candidate.textContent?.trim() === text)?.control ?? null,
    { timeout: 60_000 },
    label,
  )
  return handle as unknown as ElementHandle<HTMLInputElement>
}

async function clickButton(page: Page, name: string): Promise<void> {
  const button = await page.waitForFunction(
    (text) => [...document.querySelectorAll('button')].find((candidate) => candidate.textContent?.trim() === text && !candidate.disabled) ?? null,
    { timeout: 60_000 },
    name,
  )
  await (button as unknown as ElementHandle<HTMLButtonElement>).click()
}

/** The visible windows of the shell's display whose title contains `title`. */
async function visibleWindows(env: NodeJS.ProcessEnv, title: string): Promise<string[]> {
  const found = await promisify(execFile)('xdotool', ['search', '--onlyvisible', '--name', title], { env }).catch(() => ({ stdout: '' }))
  return found.stdout.split('\n').filter(Boolean)
}

/**
 * Presses Return in the window titled `title` until it has gone. A dialog that is still being
 * built can miss the key or vanish between search and key, so this repeats rather than trusting
 * one key press.
 */
async function acceptDialog(env: NodeJS.ProcessEnv, title: string): Promise<void> {
  let pressed = false
  for (const deadline = Date.now() + 90_000; Date.now() < deadline; ) {
    const windows = await visibleWindows(env, title)
    if (windows.length === 0 && pressed) return
    for (const window of windows) {
      await promisify(execFile)('xdotool', ['key', '--window', window, 'Return'], { env }).catch(() => {})
      pressed = true
    }
    await new Promise((resolve) => setTimeout(resolve, 1000))
  }
  throw new Error(`no window "${title}" was accepted`)
}

test.describe('the emergency kit in the desktop shell', () => {
  let server: RunningServer
  let home: string
  let shell: RunningShell | undefined

  test.beforeAll(async () => {
    server = await startFastServer()
    home = mkdtempSync(join(tmpdir(), 'coffermaster-kit-'))
    mkdirSync(join(home, 'Downloads'))
  })
  test.afterAll(async () => {
    await shell?.stop()
    await server?.stop()
    rmSync(home, { recursive: true, force: true })
  })

  test('"save as PDF" asks where to save and writes the kit there', async () => {
    test.setTimeout(240_000)
    shell = await startShell({ env: { HOME: home } })
    const page = shell.page
    await page.waitForSelector('[data-testid=server-address]')
    await page.type('[data-testid=server-address]', server.baseUrl)
    await page.keyboard.press('Enter')
    await page.waitForFunction(() => window.location.pathname === '/einrichtung', { timeout: 60_000 })

    const language = await page.evaluate(() => document.documentElement.lang)
    const catalogue = JSON.parse(readFileSync(`${repositoryRoot}app/i18n/${language}.json`, 'utf8')) as Catalogue
    const t = (key: string) => lookup(catalogue, key)
    await (await control(page, t('auth.setup.name'))).type('Ada Lovelace')
    await (await control(page, t('auth.setup.email'))).type('ada@example.org')
    await (await control(page, t('auth.invitation.masterPassword'))).type(PASSWORD)
    await (await control(page, t('auth.invitation.repeat'))).type(PASSWORD)
    await clickButton(page, t('auth.invitation.toStep2'))
    await page.waitForSelector('.words__word', { timeout: 120_000 })
    const words = await page.$$eval('.words__word', (items) => items.map((item) => item.textContent!.trim()))
    expect(words).toHaveLength(12)

    // The shell's own dialog, suggesting the download folder and the page's file name. It is
    // modal: the click's input event is answered only once the dialog is closed.
    const clicked = clickButton(page, t('auth.recoveryKey.savePdf'))
    await acceptDialog(shell.env, 'Save')
    await clicked
    const saved = join(home, 'Downloads', 'coffermaster-notfallkit.pdf')
    await expect.poll(() => existsSync(saved) && readFileSync(saved).length > 0, { timeout: 30_000 }).toBe(true)
    const text = execFileSync('pdftotext', [saved, '-'], { encoding: 'utf8' })
    expect(text).toContain('Ada Lovelace')
    for (const word of words) expect(text).toMatch(new RegExp(`\\b${word}\\b`))

  })
})
