import { mkdirSync, mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { expect, test } from '@playwright/test'
import type { Page } from 'puppeteer-core'
import { clickButton, control, onPath, pageTexts } from '../support/pageControls'
import { pdfText } from '../support/pdfText'
import { startFastServer, type RunningServer } from '../support/serverProcess'
import { answerDialog } from '../support/shellDialogs'
import { startShell, type RunningShell } from '../support/shellProcess'

// The emergency kit leaves the desktop program as a file or on paper: the shell asks where to save
// the page's download, and prints the kit sheet through the system's print dialog. Xvfb has no
// printer, so the print dialog offers a PDF file, whose text shows what was printed.
const PASSWORD = 'Elefant Tresor Sommer Wiese'

async function chooseLanguage(page: Page, name: string): Promise<void> {
  await page.click('.language-switcher')
  const item = await page.waitForFunction(
    (label) => [...document.querySelectorAll('[role=menuitemradio]')].find((candidate) => candidate.textContent?.includes(label)) ?? null,
    {},
    name,
  )
  await (item as unknown as { click(): Promise<void> }).click()
  await page.waitForFunction((label) => document.querySelector('.language-switcher')?.textContent?.includes(label), {}, name)
  // The closing menu must not take the next click meant for the page below it.
  await page.waitForFunction(() => !document.querySelector('[role=menu], [role=menuitemradio]'))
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

  test('on the first run the kit names the server, is saved and printed, with dialogs in the page\'s language', async () => {
    test.setTimeout(300_000)
    // A German desktop: the page starts in German, and so must the shell's own dialogs.
    shell = await startShell({ env: { HOME: home, LANG: 'de_DE.UTF-8', LANGUAGE: 'de' } })
    const page = shell.page
    await page.waitForSelector('[data-testid=server-address]')
    await page.type('[data-testid=server-address]', server.baseUrl)
    await page.keyboard.press('Enter')
    await onPath(page, '/einrichtung')
    expect(await page.evaluate(() => document.documentElement.lang)).toBe('de')

    const t = await pageTexts(page)
    await (await control(page, t('auth.setup.name'))).type('Ada Lovelace')
    await (await control(page, t('auth.setup.email'))).type('ada@example.org')
    await (await control(page, t('auth.invitation.masterPassword'))).type(PASSWORD)
    await (await control(page, t('auth.invitation.repeat'))).type(PASSWORD)
    await clickButton(page, t('auth.invitation.toStep2'))
    await page.waitForSelector('.words__word', { timeout: 120_000 })
    const words = await page.$$eval('.words__word', (items) => items.map((item) => item.textContent!.trim()))
    expect(words).toHaveLength(12)
    // The form the user sent is gone; reading goes on at the new step's title.
    await page.waitForFunction(() => document.activeElement?.getAttribute('data-testid') === 'recovery-title')

    // The address the user connected to, host and port, as a user who lost the device needs it.
    const serverRow = new URL(server.baseUrl).host
    const expectKit = (text: string) => {
      for (const expected of ['Ada Lovelace', 'ada@example.org', serverRow]) expect(text).toContain(expected)
      for (const word of words) expect(text).toMatch(new RegExp(`\\b${word}\\b`))
    }

    // The save dialog is modal: the click's input event is answered only once it is closed.
    const saving = clickButton(page, t('auth.recoveryKey.savePdf'))
    await answerDialog(shell.env, '^Speichern unter$')
    await saving
    expectKit(await pdfText(join(home, 'Downloads', 'coffermaster-notfallkit.pdf')))

    // Printed to a file: the kit sheet, not the screen it was printed from.
    await clickButton(page, t('auth.recoveryKey.print'))
    await answerDialog(shell.env, '^Drucken$')
    const printed = await pdfText(join(home, `${t('app.name')} ${t('settings.recovery.emergencyKit')}.pdf`))
    expectKit(printed)
    expect(printed).toContain(t('settings.recovery.masterPasswordLine'))
    expect(printed).not.toContain(t('auth.recoveryKey.confirm'))
    expect(await page.$('[data-testid=emergency-kit-sheet]')).toBeNull()

    // The page changes its language, and the next dialog follows.
    await chooseLanguage(page, 'English')
    const english = await pageTexts(page)
    const savingAgain = clickButton(page, english('auth.recoveryKey.savePdf'))
    await answerDialog(shell.env, '^Save As$', 'Escape')
    await savingAgain
  })
})
