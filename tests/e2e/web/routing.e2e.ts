import { expect as baseExpect, test } from '@playwright/test'
import { createFirstAdministrator } from '../support/pageAccounts'
import { startFastServer, type RunningServer } from '../support/serverProcess'

// The first load of the page can take several seconds on a busy machine.
const expect = baseExpect.configure({ timeout: 20_000 })
const ADMINISTRATOR = { name: 'Ada', email: 'ada@example.org', password: 'correct horse battery staple' }

// The suite shares one fresh server: no account exists, so the guards lead to the setup. Only
// the not-found view needs an open vault, on a server of its own.
test.describe('routing of the web page', () => {
  test('a fresh server leads every address to the setup', async ({ page }) => {
    test.setTimeout(120_000)
    for (const address of ['/', '/alle', '/anmelden', '/collection/abc', '/gibt/es/nicht']) {
      await page.goto(address)
      await expect(page).toHaveURL(/\/einrichtung$/)
      await expect(page.getByRole('heading', { level: 1 })).toHaveText('Willkommen bei Coffermaster')
      await expect(page).toHaveTitle('Einrichtung · Coffermaster')
    }
  })

  test('the language switcher changes the texts and the page title', async ({ page }) => {
    test.setTimeout(90_000)
    await page.goto('/einrichtung')
    await expect(page.locator('html')).toHaveAttribute('lang', 'de')
    await expect(page.getByText('Dein Tresor beginnt hier.')).toBeVisible()
    const switcher = page.getByRole('button', { name: 'Sprache: Deutsch' })

    // By keyboard: open, move to English, choose.
    await switcher.focus()
    await page.keyboard.press('ArrowDown')
    const menu = page.getByRole('menu', { name: 'Sprache' })
    await expect(menu).toBeFocused()
    await expect(menu.getByRole('menuitemradio', { name: /Deutsch/ })).toHaveAttribute('aria-checked', 'true')
    await page.keyboard.press('ArrowDown')
    await page.keyboard.press('Enter')
    await expect(menu).toBeHidden()

    await expect(page.locator('html')).toHaveAttribute('lang', 'en')
    await expect(page).toHaveTitle('Setup · Coffermaster')
    await expect(page.getByRole('heading', { level: 1 })).toHaveText('Welcome to Coffermaster')
    await expect(page.getByText('Your vault starts here.')).toBeVisible()
    const switched = page.getByRole('button', { name: 'Language: English' })
    await expect(switched).toBeFocused()
    await expect(page.getByText('Dein Tresor')).toHaveCount(0)

    // The choice lasts across a reload.
    await page.reload()
    await expect(page).toHaveTitle('Setup · Coffermaster')
    await switched.click()
    await page.getByRole('menuitemradio', { name: /Deutsch/ }).click()
    await expect(page).toHaveTitle('Einrichtung · Coffermaster')
  })

  test.describe('with an account on a server of its own', () => {
    let server: RunningServer

    test.beforeAll(async () => {
      server = await startFastServer()
      await createFirstAdministrator(server.baseUrl, ADMINISTRATOR)
    })
    test.afterAll(async () => {
      await server?.stop()
    })

    test('unknown addresses show the not-found view once the vault is open', async ({ page }) => {
      test.setTimeout(90_000)
      await page.goto(`${server.baseUrl}/anmelden`)
      await page.getByLabel('E-Mail').fill(ADMINISTRATOR.email)
      await page.getByLabel('Masterpasswort', { exact: true }).fill(ADMINISTRATOR.password)
      await page.getByRole('button', { name: 'Anmelden' }).click()
      await expect(page).toHaveURL(/\/alle$/)

      // Opening the address loads the page anew: the session comes back locked and keeps the target.
      await page.goto(`${server.baseUrl}/gibt/es/nicht`)
      await expect(page).toHaveURL(/\/gesperrt\?weiter=\/gibt\/es\/nicht$/)
      await page.getByLabel('Masterpasswort', { exact: true }).fill(ADMINISTRATOR.password)
      await page.getByRole('button', { name: 'Entsperren' }).click()

      await expect(page).toHaveURL(/\/gibt\/es\/nicht$/)
      await expect(page.getByRole('heading', { name: 'Seite nicht gefunden' })).toBeVisible()
      await expect(page.getByRole('link', { name: 'Zu allen Einträgen' })).toHaveAttribute('href', '/alle')
      await expect(page).toHaveTitle('Seite nicht gefunden · Coffermaster')
    })
  })
})
