import { mkdirSync } from 'node:fs'
import { join } from 'node:path'
import { test, type Browser, type Page } from '@playwright/test'
import { mixedCsvRows, semicolonCsv } from '../support/importFiles'
import { createFirstAdministrator } from '../support/pageAccounts'
import { repositoryRoot } from '../support/paths'
import { SCREEN_LANGUAGES, SCREEN_SIZES, signedInPage } from '../support/screenshots'
import { startFastServer, type RunningServer } from '../support/serverProcess'

// The import and export tab: empty, a mixed CSV's preview with its skipped list, after the import
// (German first, so the other languages see the duplicates), a refused file and the CSV warning;
// in the four languages, since the texts are long, at the window's usual size and its smallest.
const LANGUAGES = SCREEN_LANGUAGES
const SIZES = SCREEN_SIZES
const folder = join(repositoryRoot, 'test-results', 'screens', 'import-export')
const ACCOUNT = { name: 'Erika Mustermann', email: 'erika@example.org', password: 'Erikas langes Masterpasswort' }

let server: RunningServer

test.beforeAll(async () => {
  mkdirSync(folder, { recursive: true })
  server = await startFastServer()
  await createFirstAdministrator(server.baseUrl, ACCOUNT)
})
test.afterAll(async () => {
  await server?.stop()
})

async function openTab(browser: Browser, language: (typeof LANGUAGES)[number]): Promise<Page> {
  const page = await signedInPage(browser, server.baseUrl, ACCOUNT, language)
  await page.locator('a[href="/einstellungen"], a[href^="/einstellungen/"]').first().click()
  await page.locator('[role=tab]').nth(4).click()
  await page.getByTestId('import-card').waitFor()
  return page
}

async function shoot(page: Page, language: string, name: string, scrollTo?: string): Promise<void> {
  for (const size of SIZES) {
    await page.setViewportSize(size)
    if (scrollTo) await page.getByTestId(scrollTo).scrollIntoViewIfNeeded()
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))))
    await page.screenshot({ path: join(folder, `${name}-${language}-${size.width}x${size.height}.png`) })
  }
  await page.setViewportSize(SIZES[0])
}

const choose = (page: Page, name: string, text: string) => page.getByTestId('import-file').setInputFiles({ name, mimeType: 'text/csv', buffer: Buffer.from(text, 'utf8') })

for (const language of LANGUAGES) {
  test(`import and export screens in ${language.code}`, async ({ browser }) => {
    const page = await openTab(browser, language)
    await shoot(page, language.code, 'empty')

    await choose(page, 'alter-tresor.csv', semicolonCsv(mixedCsvRows()))
    await page.getByTestId('import-summary').waitFor()
    await shoot(page, language.code, 'preview', 'import-summary')
    await shoot(page, language.code, 'preview-table', 'import-preview')
    await shoot(page, language.code, 'skipped', 'import-skipped')
    if (language.code === 'de') {
      await page.getByTestId('import-start').click()
      await page.getByTestId('import-reset').waitFor()
      await shoot(page, language.code, 'finished', 'import-progress')
    }

    await page.getByTestId('import-reset').click()
    await choose(page, 'ohne-kopf.csv', 'Bank;ada;geheim\n')
    await page.getByTestId('import-failure').waitFor()
    await shoot(page, language.code, 'refused')

    await page.getByTestId('export-kind-csv').check()
    await page.getByTestId('export-start').click()
    await shoot(page, language.code, 'export-csv', 'export-start')
    await page.getByTestId('export-kind-json').check()
    await page.getByTestId('export-start').click()
    await shoot(page, language.code, 'export-encrypted', 'export-start')
    await page.context().close()
  })
}
