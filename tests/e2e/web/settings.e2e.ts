import { expect as baseExpect, test, type Browser, type Page } from '@playwright/test'
import { createFirstAdministrator } from '../support/pageAccounts'
import { startFastServer, type RunningServer } from '../support/serverProcess'

// The settings as a new administrator uses them, against the real server serving the page. The
// cases share one account and run in order; each signs in afresh.
const expect = baseExpect.configure({ timeout: 20_000 })
const ADA = { name: 'Ada', email: 'ada@example.org', password: 'Adas langes Masterpasswort' }
const NEW_PASSWORD = 'Adas zweites langes Masterpasswort'

let server: RunningServer
let password = ADA.password

test.beforeAll(async () => {
  test.setTimeout(120_000)
  server = await startFastServer()
  await createFirstAdministrator(server.baseUrl, ADA)
})
test.afterAll(async () => {
  await server?.stop()
})

test.describe.configure({ mode: 'serial', timeout: 180_000 })

async function signIn(page: Page, secret = password): Promise<void> {
  await page.goto(`${server.baseUrl}/anmelden`)
  await page.getByLabel('E-Mail').fill(ADA.email)
  await page.getByLabel('Masterpasswort', { exact: true }).fill(secret)
  await page.getByRole('button', { name: 'Anmelden' }).click()
  await expect(page).toHaveURL(/\/alle/, { timeout: 60_000 })
}

/** Moves within the page (a reload would lock the vault): the settings link, then the tab. */
async function openTab(page: Page, tab: string): Promise<void> {
  if (!new URL(page.url()).pathname.startsWith('/einstellungen/')) await page.getByRole('link', { name: 'Einstellungen', exact: true }).click()
  await page.getByRole('tab', { name: tab, exact: true }).click()
  await expect(page.getByRole('heading', { level: 1, name: 'Einstellungen' })).toBeVisible()
}

async function secondDevice(browser: Browser) {
  const context = await browser.newContext({ locale: 'de-DE' })
  const page = await context.newPage()
  return { page, close: () => context.close() }
}

test('a new name and colour reach a second device', async ({ page, browser }) => {
  await signIn(page)
  await openTab(page, 'Konto')
  const name = page.getByLabel('Name', { exact: true })
  await name.fill('  Ada Lovelace ')
  await name.press('Enter')
  await expect(page.getByText('Gespeichert.')).toBeVisible()
  await page.getByRole('radio', { name: 'Farbe Violett' }).click()
  await expect(page.getByRole('radio', { name: 'Farbe Violett, ausgewählt' })).toBeVisible()

  const other = await secondDevice(browser)
  await signIn(other.page)
  const userName = other.page.locator('.user-block__name')
  await expect(userName).toHaveText('Ada Lovelace')
  await openTab(other.page, 'Konto')
  await expect(other.page.getByRole('radio', { name: 'Farbe Violett, ausgewählt' })).toBeVisible()
  await other.close()
})

test('recovery words: a wrong password is refused, the right one shows them until thirty seconds pass', async ({ page }) => {
  await page.clock.install()
  await signIn(page)
  await openTab(page, 'Wiederherstellung')
  const input = page.getByLabel('Masterpasswort', { exact: true })
  await input.fill('falsch')
  await page.getByRole('button', { name: 'Wiederherstellungsschlüssel anzeigen' }).click()
  await expect(page.getByText('Das Masterpasswort ist falsch.')).toBeVisible()
  await input.fill(password)
  await page.getByRole('button', { name: 'Wiederherstellungsschlüssel anzeigen' }).click()
  const words = page.getByTestId('recovery-words').getByRole('listitem')
  await expect(words).toHaveCount(12)
  await page.clock.fastForward(31_000)
  await expect(words).toHaveCount(0)
  await expect(page.getByRole('button', { name: 'Wiederherstellungsschlüssel anzeigen' })).toBeVisible()
})

test('with auto-lock at one minute the idle vault locks', async ({ page }) => {
  await page.clock.install()
  await signIn(page)
  await openTab(page, 'Sicherheit')
  await page.getByTestId('auto-lock').locator('select').selectOption('1')
  await expect(page.getByText('Gespeichert.')).toBeVisible()
  await page.clock.fastForward(61_000)
  await expect(page).toHaveURL(/\/gesperrt/)
  // Leave the device as it was for the other cases.
  await page.getByLabel('Masterpasswort', { exact: true }).fill(password)
  await page.getByRole('button', { name: 'Entsperren' }).click()
  await expect(page).not.toHaveURL(/\/gesperrt/, { timeout: 60_000 })
  await openTab(page, 'Sicherheit')
  await page.getByTestId('auto-lock').locator('select').selectOption('15')
})

test('a changed master password signs in after signing out', async ({ page }) => {
  await signIn(page)
  await openTab(page, 'Konto')
  await page.getByLabel('Aktuelles Masterpasswort').fill(password)
  await page.getByLabel('Neues Masterpasswort', { exact: true }).fill(NEW_PASSWORD)
  await page.getByLabel('Neues Masterpasswort wiederholen').fill(NEW_PASSWORD)
  await page.getByTestId('change-password-submit').click()
  await expect(page.getByText('Dein Masterpasswort wurde geändert.')).toBeVisible({ timeout: 60_000 })
  password = NEW_PASSWORD

  await page.getByTestId('settings-sign-out').click()
  await page.getByTestId('sign-out-confirm').click()
  await expect(page).toHaveURL(/\/anmelden/)
  await signIn(page, NEW_PASSWORD)
})

test('the last administrator cannot delete the own account; the roles page explains the rights', async ({ page }) => {
  await signIn(page)
  await openTab(page, 'Konto')
  await page.getByTestId('settings-delete-account').click()
  const dialog = page.getByRole('dialog', { name: 'Dein Konto löschen?' })
  await expect(dialog.getByText('Du bist der letzte Admin.', { exact: false })).toBeVisible()
  await dialog.getByLabel('Tippe Ada Lovelace zur Bestätigung').fill('Ada Lovelace')
  await dialog.getByLabel('Masterpasswort', { exact: true }).fill(password)
  await expect(dialog.getByTestId('deletion-confirm')).toBeDisabled()
  await dialog.getByRole('button', { name: 'Abbrechen' }).click()

  await page.getByRole('link', { name: 'Rollen und Rechte ansehen' }).click()
  await expect(page).toHaveURL(/\/einstellungen\/rollen-und-rechte$/)
  const accountRoles = page.getByRole('table', { name: 'Kontorollen' })
  await expect(accountRoles.getByRole('row', { name: /Konten löschen/ }).getByRole('img', { name: 'Nicht erlaubt' })).toHaveCount(1)
  await expect(page.getByRole('table', { name: 'Collection Rechte' }).getByRole('rowheader')).toHaveCount(8)
})

test('the language switches to each of the four and back', async ({ page }) => {
  await signIn(page)
  await openTab(page, 'Darstellung')
  const titles: [string, string][] = [
    ['English', 'Settings'],
    ['Português', 'Configurações'],
    ['Español', 'Ajustes'],
    ['Deutsch', 'Einstellungen'],
  ]
  for (const [language, title] of titles) {
    await page.getByRole('button', { name: /^(Sprache|Language|Idioma): / }).click()
    await page.getByRole('menuitemradio', { name: new RegExp(language) }).click()
    await expect(page.getByRole('heading', { level: 1, name: title })).toBeVisible()
  }
})
