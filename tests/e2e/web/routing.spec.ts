import { expect as baseExpect, test } from '@playwright/test'

// The first load of the page can take several seconds on a busy machine.
const expect = baseExpect.configure({ timeout: 20_000 })

// The suite shares one fresh server: no account exists, so the guards lead to the setup.
test.describe('routing of the web page', () => {
  test('a fresh server leads every address to the setup', async ({ page }) => {
    test.setTimeout(120_000)
    for (const address of ['/', '/alle', '/anmelden', '/collection/abc', '/gibt/es/nicht']) {
      await page.goto(address)
      await expect(page).toHaveURL(/\/einrichtung$/)
      await expect(page.getByRole('heading', { level: 1 })).toHaveText('Einrichtung')
      await expect(page).toHaveTitle('Einrichtung · Coffermaster')
    }
  })

  test('the language switcher changes the texts and the page title', async ({ page }) => {
    test.setTimeout(90_000)
    await page.goto('/einrichtung')
    await expect(page.locator('html')).toHaveAttribute('lang', 'de')
    await expect(page.getByText('Für alles, was du nicht vergessen willst.')).toBeVisible()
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
    await expect(page.getByRole('heading', { level: 1 })).toHaveText('Setup')
    await expect(page.getByText('For everything you don’t want to forget.')).toBeVisible()
    const switched = page.getByRole('button', { name: 'Language: English' })
    await expect(switched).toBeFocused()
    await expect(page.getByText('Für alles')).toHaveCount(0)

    // The choice lasts across a reload.
    await page.reload()
    await expect(page).toHaveTitle('Setup · Coffermaster')
    await switched.click()
    await page.getByRole('menuitemradio', { name: /Deutsch/ }).click()
    await expect(page).toHaveTitle('Einrichtung · Coffermaster')
  })

  test.fixme('unknown addresses show the not-found view', async ({ page }) => {
    // Only an unlocked session reaches the not-found view (signed-out visitors go to the sign-in
    // or setup first); this needs the session store and a signed-in account in this suite.
    await page.goto('/gibt/es/nicht')
    await expect(page.getByRole('heading', { name: 'Seite nicht gefunden' })).toBeVisible()
    await expect(page.getByRole('link', { name: 'Zu allen Einträgen' })).toHaveAttribute('href', '/alle')
  })
})
