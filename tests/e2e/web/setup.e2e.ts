import { execFileSync } from 'node:child_process'
import { expect as baseExpect, test, type Page } from '@playwright/test'
import { startFastServer, type RunningServer } from '../support/serverProcess'

// The first load of the page, the strength dictionaries and the key derivation can take many
// seconds on a busy machine.
const expect = baseExpect.configure({ timeout: 60_000 })
const PASSWORD = 'Elefant Tresor Sommer Wiese'

// One fresh server for the file: its tests run in order, and only the last one completes the setup.
test.describe.configure({ mode: 'serial' })

let server: RunningServer

test.beforeAll(async () => {
  server = await startFastServer()
})

test.afterAll(async () => {
  await server?.stop()
})

async function fillAccountData(page: Page) {
  await page.goto(server.baseUrl + '/')
  await expect(page).toHaveURL(/\/einrichtung$/)
  await expect(page.getByRole('heading', { level: 1 })).toHaveText('Willkommen bei Coffermaster')
  await expect(page.getByLabel('Dein Name')).toBeFocused()
  const email = page.getByLabel('E-Mail')
  await email.fill('first.second_third@example.org')
  await email.blur()
  await expect(page.getByLabel('Dein Name')).toHaveValue('First Second Third')
  await page.getByLabel('Masterpasswort', { exact: true }).fill(PASSWORD)
  await page.getByLabel('Masterpasswort wiederholen').fill(PASSWORD)
  await expect(page.getByText('Die Passwörter stimmen überein.')).toBeVisible()
}

async function continueToRecoveryKey(page: Page): Promise<string[]> {
  await page.getByRole('button', { name: 'Weiter zu Schritt 2' }).click()
  await expect(page.getByRole('heading', { level: 1 })).toHaveText('Wiederherstellungsschlüssel sichern')
  const words = page.getByRole('list', { name: 'Wiederherstellungsschlüssel sichern' }).locator('.words__word')
  await expect(words).toHaveCount(12)
  return words.allTextContents()
}

test('the password rules show once the first step is sent', async ({ page }) => {
  test.setTimeout(180_000)
  await page.goto(server.baseUrl + '/einrichtung')
  await page.getByLabel('Dein Name').fill('Ada')
  await page.getByLabel('E-Mail').fill('ada@example')
  await page.getByLabel('Masterpasswort', { exact: true }).fill('Abcdefghij1')
  await page.getByRole('button', { name: 'Weiter zu Schritt 2' }).click()
  await expect(page.getByText('Das Masterpasswort braucht mindestens 12 Zeichen.')).toBeVisible()
  await expect(page.getByText('Bitte gib eine gültige E-Mail-Adresse ein.')).toBeVisible()
  await expect(page.getByText('Die Passwörter stimmen nicht überein.')).toBeVisible()
  await page.getByLabel('Masterpasswort', { exact: true }).fill('password1234')
  await expect(page.getByText('Das Masterpasswort ist zu schwach. Wähle eine längere Wortfolge.')).toBeVisible()
  await expect(page).toHaveURL(/\/einrichtung$/)
})

test('going back from the recovery key and continuing again gives new words', async ({ page }) => {
  test.setTimeout(180_000)
  await fillAccountData(page)
  const first = await continueToRecoveryKey(page)
  await page.getByRole('button', { name: 'Zurück' }).click()
  await expect(page.getByLabel('E-Mail')).toHaveValue('first.second_third@example.org')
  const second = await continueToRecoveryKey(page)
  expect(second).not.toEqual(first)
})

test('a new user sets up the first administrator, saves the emergency kit and reaches the vault', async ({ page }, testInfo) => {
  test.setTimeout(180_000)
  await fillAccountData(page)
  const words = await continueToRecoveryKey(page)
  await expect(page.getByText('Schritt 2 von 2')).toBeVisible()

  const finish = page.getByRole('button', { name: 'Fertig, zum Tresor' })
  await expect(finish).toBeDisabled()
  await expect(page.getByText('Ohne diese Bestätigung geht es nicht weiter.')).toBeVisible()

  const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Als PDF speichern' }).click()])
  expect(download.suggestedFilename()).toBe('coffermaster-notfallkit.pdf')
  const file = testInfo.outputPath('coffermaster-notfallkit.pdf')
  await download.saveAs(file)
  // A PDF reader opens it (no syntax complaints) and finds the name, the server and all twelve words.
  const text = execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] })
  const info = execFileSync('pdfinfo', [file], { encoding: 'utf8' })
  expect(info).toMatch(/Pages:\s+1\n/)
  expect(text).toContain('First Second Third')
  expect(text).toContain(new URL(server.baseUrl).host)
  for (const word of words) expect(text).toMatch(new RegExp(`\\b${word}\\b`))

  await page.getByLabel('Ich habe den Schlüssel ausgedruckt oder an einem sicheren Ort gespeichert.').check()
  await expect(finish).toBeEnabled()
  await finish.click()
  await expect(page).toHaveURL(/\/alle$/)
})
