import { expect as baseExpect, test, type Page } from '@playwright/test'
import { createFirstAdministrator } from '../support/pageAccounts'
import { startFastServer, type RunningServer } from '../support/serverProcess'

// The first load of the page can take several seconds on a busy machine.
const expect = baseExpect.configure({ timeout: 20_000 })
const ADMINISTRATOR = { name: 'Ada', email: 'ada@example.org', password: 'correct horse battery staple' }

test.describe('sign-in and lock screens against the real server', () => {
  let server: RunningServer

  test.beforeAll(async () => {
    server = await startFastServer()
    await createFirstAdministrator(server.baseUrl, ADMINISTRATOR)
  })
  test.afterAll(async () => {
    await server?.stop()
  })

  const passwordField = (page: Page) => page.getByLabel('Masterpasswort', { exact: true })
  const unlockButton = (page: Page) => page.getByRole('button', { name: 'Entsperren' })

  async function signIn(page: Page, password = ADMINISTRATOR.password): Promise<void> {
    await page.getByLabel('E-Mail').fill(ADMINISTRATOR.email)
    await passwordField(page).fill(password)
    await page.getByRole('button', { name: 'Anmelden' }).click()
  }

  async function signedIn(page: Page): Promise<void> {
    await page.goto(`${server.baseUrl}/anmelden`)
    await signIn(page)
    await expect(page).toHaveURL(/\/alle$/)
  }

  /** A restarted page comes back locked. */
  async function reloadLocked(page: Page): Promise<void> {
    await page.reload()
    await expect(page).toHaveURL(/\/gesperrt\?weiter=\/alle$/)
    await expect(page.getByRole('dialog', { name: 'Coffermaster ist gesperrt' })).toBeVisible()
  }

  test('signs in after refusing empty fields and a wrong password, locks, signs out and in again', async ({ page }) => {
    test.setTimeout(120_000)
    await page.goto(`${server.baseUrl}/anmelden`)
    await expect(page.getByRole('heading', { level: 1 })).toHaveText('Anmelden')
    await page.getByRole('button', { name: 'Anmelden' }).click()
    await expect(page.getByRole('alert')).toHaveText(['Bitte gib deine E-Mail-Adresse ein.', 'Bitte gib dein Masterpasswort ein.'])

    await signIn(page, 'falsches Passwort')
    await expect(page.getByRole('alert')).toHaveText(['E-Mail oder Masterpasswort stimmen nicht.'])
    await expect(passwordField(page)).toHaveValue('')
    await expect(passwordField(page)).toBeFocused()

    await passwordField(page).fill(ADMINISTRATOR.password)
    await page.getByRole('button', { name: 'Anmelden' }).click()
    await expect(page).toHaveURL(/\/alle$/)

    // Alt+L locks in the browser; the lock screen names that shortcut.
    await page.keyboard.press('Alt+L')
    await expect(page).toHaveURL(/\/gesperrt\?grund=manuell/)
    await expect(page.getByTestId('lock-reason')).toHaveText('Gesperrt mit Alt+L, Daten aus dem Speicher gelöscht')
    await expect(page.getByText(`Angemeldet als ${ADMINISTRATOR.email}`)).toBeVisible()

    await page.getByRole('button', { name: 'Abmelden', exact: true }).click()
    const question = page.getByRole('dialog', { name: 'Abmelden?' })
    await expect(question.getByRole('button', { name: 'Abbrechen' })).toBeFocused()
    await question.getByTestId('sign-out-confirm').click()
    await expect(page).toHaveURL(/\/anmelden$/)
    await expect(page.getByTestId('sign-out-notice')).toHaveCount(0)

    await signIn(page)
    await expect(page).toHaveURL(/\/alle$/)
  })

  test('a reloaded page comes back locked, names no reason but the shortcut, and unlocks with the password', async ({ page }) => {
    test.setTimeout(120_000)
    await signedIn(page)
    await reloadLocked(page)
    await expect(page.getByTestId('lock-reason')).toHaveText('Gesperrt mit Alt+L, Daten aus dem Speicher gelöscht')
    await expect(passwordField(page)).toBeFocused()

    // Opened by hand with the idle reason, the screen shows the auto-lock line with the configured minutes.
    await page.goto(`${server.baseUrl}/gesperrt?grund=inaktiv`)
    await expect(page.getByTestId('lock-reason')).toHaveText('Automatisch gesperrt nach 15 Min.')

    await passwordField(page).fill('falsches Passwort')
    await unlockButton(page).click()
    await expect(page.getByRole('alert')).toHaveText('Das Masterpasswort ist falsch.')
    await passwordField(page).fill(ADMINISTRATOR.password)
    await unlockButton(page).click()
    await expect(page).toHaveURL(/\/alle$/)
  })

  test('five wrong passwords block unlocking and count the waiting time down without a field error', async ({ page }) => {
    test.setTimeout(120_000)
    await signedIn(page)
    await reloadLocked(page)
    for (let attempt = 1; attempt <= 5; attempt++) {
      await passwordField(page).fill(`falsch ${attempt}`)
      await unlockButton(page).click()
      await expect(passwordField(page)).toHaveValue('')
      await expect(passwordField(page)).toBeEnabled()
    }
    const blocked = page.getByTestId('unlock-blocked')
    await expect(blocked).toHaveText(/^Zu viele Versuche\. Warte \d+ Sekunden\.$/)
    await expect(page.getByRole('alert')).toHaveCount(0)
    await passwordField(page).fill(ADMINISTRATOR.password)
    await expect(unlockButton(page)).toBeDisabled()

    const seconds = async () => Number(/(\d+) Sekunden/.exec((await blocked.textContent()) ?? '')?.[1])
    const first = await seconds()
    expect(first).toBeGreaterThan(20)
    await expect.poll(seconds, { timeout: 10_000 }).toBeLessThan(first)
  })
})
