import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { dirname, join } from 'node:path'
import { expect, test } from '@playwright/test'
import type { Page } from 'puppeteer-core'
import { createFirstAdministrator } from '../support/pageAccounts'
import { shellBinary } from '../support/paths'
import { startFastServer, type RunningServer } from '../support/serverProcess'
import { startShell, type RunningShell } from '../support/shellProcess'

// The settings in the desktop shell: the biometric switch on a system without a biometric store,
// the update check as this build is configured, and the move to another running server.
const ADA = { name: 'Ada', email: 'ada@example.org', password: 'Adas langes Masterpasswort' }
const BO = { name: 'Bo', email: 'bo@example.org', password: 'Bos ganz eigenes Masterpasswort' }

const onPath = (page: Page, path: string) =>
  page.waitForFunction((expected) => window.location.pathname === expected, { timeout: 60_000 }, path)

/** Clicks the first element of `selector` whose text is exactly `text`. */
async function clickText(page: Page, selector: string, text: string): Promise<void> {
  await page.waitForFunction(
    (css, wanted) => [...document.querySelectorAll(css)].some((element) => element.textContent?.trim() === wanted),
    { timeout: 30_000 },
    selector,
    text,
  )
  await page.evaluate(
    (css, wanted) => ([...document.querySelectorAll(css)].find((element) => element.textContent?.trim() === wanted) as HTMLElement).click(),
    selector,
    text,
  )
}

const textOf = (page: Page, selector: string) => page.$eval(selector, (element) => element.textContent?.trim() ?? '')

async function signIn(page: Page, person: { email: string; password: string }): Promise<void> {
  await page.waitForSelector('input[autocomplete=username]')
  await page.type('input[autocomplete=username]', person.email)
  await page.type('input[autocomplete=current-password]', person.password)
  await page.keyboard.press('Enter')
  await page.waitForFunction(() => window.location.pathname.startsWith('/alle'), { timeout: 60_000 })
}

/** Within the page (a reload would lock the vault): the settings link, then the tab. */
async function openTab(page: Page, tab: string): Promise<void> {
  if (!(await page.evaluate(() => window.location.pathname.startsWith('/einstellungen/')))) await page.click('a[href="/einstellungen"]')
  await clickText(page, '[role=tab]', tab)
}

/** The update feed this shell was built with, from the build's cache beside the executable. */
function configuredFeed(): string | null {
  const cache = join(dirname(shellBinary), 'CMakeCache.txt')
  if (!existsSync(cache)) return null
  return /^COFFERMASTER_UPDATE_FEED_URL:STRING=(.*)$/m.exec(readFileSync(cache, 'utf8'))?.[1]?.trim() ?? null
}

test.describe('the settings in the desktop shell', () => {
  test.describe.configure({ mode: 'serial', timeout: 240_000 })
  let first: RunningServer
  let second: RunningServer
  let configHome: string
  let shell: RunningShell | undefined
  const serverFile = () => join(configHome, 'com.tovaluna.coffermaster', 'server.json')

  test.beforeAll(async () => {
    test.setTimeout(180_000)
    first = await startFastServer()
    second = await startFastServer()
    await createFirstAdministrator(first.baseUrl, ADA)
    await createFirstAdministrator(second.baseUrl, BO)
    configHome = mkdtempSync(join(tmpdir(), 'coffermaster-settings-'))
    mkdirSync(dirname(serverFile()), { recursive: true })
    writeFileSync(serverFile(), JSON.stringify({ server_url: first.baseUrl }))
    shell = await startShell({ configHome })
    await onPath(shell.page, '/anmelden')
    await signIn(shell.page, ADA)
  })
  test.afterAll(async () => {
    await shell?.stop()
    await first?.stop()
    await second?.stop()
    rmSync(configHome, { recursive: true, force: true })
  })

  test('the biometric switch is off and disabled, with the reason the shell gives', async () => {
    const page = shell!.page
    await openTab(page, 'Sicherheit')
    await page.waitForSelector('[data-testid=biometric-reason]')
    expect(await textOf(page, '[data-testid=biometric-reason]')).toBe('Touch ID wird auf diesem System nicht unterstützt.')
    const state = await page.$eval('[data-testid=biometric-setting] [role=switch]', (element) => [element.getAttribute('aria-checked'), (element as HTMLButtonElement).disabled])
    expect(state).toEqual(['false', true])
  })

  test('the update check answers as this build is configured', async () => {
    const page = shell!.page
    await openTab(page, 'Über Coffermaster')
    await page.waitForSelector('[data-testid=about-platform]')
    expect(await textOf(page, '[data-testid=about-platform] dd')).toBe('Desktop')
    expect(await textOf(page, '[data-testid=about-server] dd')).toContain(new URL(first.baseUrl).host)
    // Before a check on this tab, "unconfigured" and "up to date" are not shown.
    expect(await page.$('[data-testid=about-updater-line]')).toBeNull()
    await page.click('[data-testid=about-check]')
    await page.waitForSelector('[data-testid=about-updater-line]', { timeout: 60_000 })
    const line = await textOf(page, '[data-testid=about-updater-line]')
    if (!configuredFeed()) expect(line).toBe('In diesem Build ist kein Update-Server eingerichtet.')
    else expect(line).toMatch(/^(Die App ist auf dem neuesten Stand\.|Neue App-Version .* verfügbar\.|Die Update-Prüfung ist fehlgeschlagen \(Fehlercode: \w+\)\.)$/)
    expect(await textOf(page, '[data-testid=about-version-line]')).toBe('Du verwendest die neueste Version.')
  })

  test('"Server ändern" moves to the other running server and signs out', async () => {
    const page = shell!.page
    await openTab(page, 'Über Coffermaster')
    await page.click('[data-testid=about-change-server]')
    const field = '[data-testid=server-address]'
    await page.waitForSelector(field)
    expect(await page.$eval(field, (input) => (input as HTMLInputElement).value)).toBe(first.baseUrl)
    await page.click(field, { clickCount: 3 })
    await page.keyboard.press('Backspace')
    await page.type(field, second.baseUrl)
    await clickText(page, 'button', 'Abmelden und ändern')

    await onPath(page, '/anmelden')
    await page.waitForFunction(() => document.body.textContent?.includes('Server geändert. Bitte melde dich neu an.'), { timeout: 30_000 })
    expect(JSON.parse(readFileSync(serverFile(), 'utf8'))).toEqual({ server_url: second.baseUrl })
    // Signed out: Bo of the second server signs in here now.
    await signIn(page, BO)
    await openTab(page, 'Über Coffermaster')
    await page.waitForSelector('[data-testid=about-server]')
    expect(await textOf(page, '[data-testid=about-server] dd')).toContain(new URL(second.baseUrl).host)
  })
})
