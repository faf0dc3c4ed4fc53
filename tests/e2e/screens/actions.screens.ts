import { mkdirSync } from 'node:fs'
import { join } from 'node:path'
import { test, type Browser, type Page } from '@playwright/test'
import { ADA, seedLibraryVault, type LibraryVault } from '../support/libraryVault'
import { repositoryRoot } from '../support/paths'
import { SCREEN_SIZES, screenLanguages, signedInPage } from '../support/screenshots'
import { startFastServer, type RunningServer } from '../support/serverProcess'

// The entry actions' dialogs, the undo snackbar and the shortcuts overview, in German and
// English, at the window's usual size and at its smallest.
const LANGUAGES = screenLanguages('de', 'en')
const SIZES = SCREEN_SIZES
const folder = join(repositoryRoot, 'test-results', 'screens', 'actions')

let server: RunningServer
let vault: LibraryVault

test.beforeAll(async () => {
  test.setTimeout(180_000)
  mkdirSync(folder, { recursive: true })
  server = await startFastServer()
  vault = await seedLibraryVault(server)
})
test.afterAll(async () => {
  await server?.stop()
})

async function openPage(browser: Browser, language: (typeof LANGUAGES)[number]): Promise<Page> {
  const page = await signedInPage(browser, server.baseUrl, ADA, language)
  await page.locator('.entry-list').first().waitFor()
  return page
}

async function shoot(page: Page, language: string, name: string): Promise<void> {
  for (const size of SIZES) {
    await page.setViewportSize(size)
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))))
    await page.screenshot({ path: join(folder, `${name}-${language}-${size.width}x${size.height}.png`) })
  }
  await page.setViewportSize(SIZES[0])
}

async function openEntry(page: Page, id: string): Promise<void> {
  await page.locator(`[role=option][data-entry-id="${id}"]`).click()
  await page.locator('.entry-detail').waitFor()
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur())
}

async function closeDialog(page: Page): Promise<void> {
  await page.keyboard.press('Escape')
  await page.locator('[role=dialog]').waitFor({ state: 'detached' })
}

for (const language of LANGUAGES) {
  test(`entry action screens in ${language.code}`, async ({ browser }) => {
    test.setTimeout(300_000)
    const page = await openPage(browser, language)

    await openEntry(page, vault.ids.github)
    await page.keyboard.press('Control+Shift+S')
    await page.locator('[data-pass-on-preview]').waitFor()
    await shoot(page, language.code, 'pass-on')
    const ticked = page.locator('[role=dialog] input[type=checkbox]:checked')
    while ((await ticked.count()) > 0) await ticked.first().uncheck()
    await page.locator('.pass-on__nothing').waitFor()
    await shoot(page, language.code, 'pass-on-nothing')
    await closeDialog(page)

    await page.locator('.entry-detail .entry-actions button[aria-haspopup]').click()
    await page.getByRole('menuitem').nth(1).click()
    await page.locator('.move-entry').waitFor()
    await shoot(page, language.code, 'move')
    await closeDialog(page)

    await openEntry(page, vault.ids.wlan)
    await page.keyboard.press('Control+Backspace')
    await page.locator('.delete-entry__lose').waitFor()
    await shoot(page, language.code, 'delete-shared')
    await closeDialog(page)

    await openEntry(page, vault.ids.bank)
    await page.keyboard.press('Control+Backspace')
    await page.locator('.delete-entry').waitFor()
    await shoot(page, language.code, 'delete-private')
    await page.locator('[role=dialog] .dialog__footer button').last().click()
    await page.locator('.snackbar').waitFor()
    await shoot(page, language.code, 'undo-snackbar')
    await page.locator('.snackbar__undo').click()
    await page.locator('.snackbar').waitFor({ state: 'detached' })

    await page.keyboard.press('Control+/')
    await page.locator('.overview').waitFor()
    await shoot(page, language.code, 'shortcuts-overview')
    await closeDialog(page)
    await page.context().close()
  })
}
