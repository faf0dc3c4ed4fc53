import { mkdirSync } from 'node:fs'
import { join } from 'node:path'
import { expect, test, type Browser, type Page } from '@playwright/test'
import { createFirstAdministrator } from '../support/pageAccounts'
import { ADA, BEN, seedLibraryVault, type LibraryVault } from '../support/libraryVault'
import { repositoryRoot } from '../support/paths'
import { shootSizes, signedInPage } from '../support/screenshots'
import { startFastServer, type RunningServer } from '../support/serverProcess'

// The library's signed-in screens: an empty vault, a vault of 10,000 entries, search, the detail
// of each entry type, a damaged entry and each collection dialog, in German and English, at the
// window's usual size and at its smallest.
const LANGUAGES = [
  { code: 'de', locale: 'de-DE' },
  { code: 'en', locale: 'en-US' },
] as const
const folder = join(repositoryRoot, 'test-results', 'screens', 'library')

interface Account {
  email: string
  password: string
}

let library: RunningServer
let empty: RunningServer
let many: RunningServer
let vault: LibraryVault
/** The account the bench's seeding makes (bench/library/seedLibrary.ts). */
const BENCH_ACCOUNT = { email: 'bench@example.test', password: 'Tresor Bank Sommer Wiese 42' }

test.beforeAll(async () => {
  mkdirSync(folder, { recursive: true })
  ;[library, empty, many] = await Promise.all([startFastServer(), startFastServer(), startFastServer()])
  vault = await seedLibraryVault(library)
  await createFirstAdministrator(empty.baseUrl, { name: 'Erika Mustermann', email: 'erika@example.org', password: 'Erikas langes Masterpasswort' })
  // Loaded once pageAccounts has taught Node to load the page's libsodium build.
  const { seedLibraryVault: seedManyEntries } = await import('../../../bench/library/seedLibrary')
  await seedManyEntries(many.baseUrl, 10_000)
})
test.afterAll(async () => {
  await Promise.all([library, empty, many].map((server) => server?.stop()))
})

async function openPage(browser: Browser, server: RunningServer, account: Account, language: (typeof LANGUAGES)[number]) {
  const page = await signedInPage(browser, server.baseUrl, account, language)
  await page.locator('.entry-list, .empty-state').first().waitFor()
  return page
}

const shoot = (page: Page, language: string, name: string) => shootSizes(page, folder, language, name)

for (const language of LANGUAGES) {
  test(`library screens in ${language.code}`, async ({ browser }) => {
    const emptyPage = await openPage(browser, empty, { email: 'erika@example.org', password: 'Erikas langes Masterpasswort' }, language)
    await shoot(emptyPage, language.code, 'empty-vault')
    await emptyPage.context().close()

    const manyPage = await openPage(browser, many, BENCH_ACCOUNT, language)
    await manyPage.locator('[role=option]').first().waitFor()
    await shoot(manyPage, language.code, '10000-entries')
    await manyPage.context().close()

    const page = await openPage(browser, library, ADA, language)
    const open = async (id: string) => {
      await page.locator(`[role=option][data-entry-id="${id}"]`).click()
      await page.locator('.entry-detail, .damaged-entry, [data-testid=damaged-entry]').first().waitFor()
    }
    await open(vault.ids.github)
    await shoot(page, language.code, 'detail-password')
    await open(vault.ids.recipe)
    await shoot(page, language.code, 'detail-note')
    await page.locator(`[role=option][data-entry-id="${vault.ids.damaged}"]`).click()
    await shoot(page, language.code, 'detail-damaged')

    // Each shot waits for the list header to name its query: later keys are searched after a pause.
    const subtitle = page.locator('.list-header__subtitle')
    await page.getByRole('searchbox').fill('#arbeit')
    await page.waitForURL(/\/suche/)
    await expect(subtitle).toContainText('#arbeit')
    await shoot(page, language.code, 'search-tag')
    await page.getByRole('searchbox').fill('git')
    await expect(subtitle).toContainText('git')
    await shoot(page, language.code, 'search-word')
    await page.getByRole('searchbox').fill('')

    // Each entry of the shared collection's menu that opens a dialog; Escape closes it again.
    const menuButton = page.locator(`nav [data-collection-menu]`).first()
    await page.locator('nav').getByRole('link').filter({ hasText: 'Team' }).hover()
    await menuButton.click()
    const count = await page.getByRole('menuitem').count()
    await page.keyboard.press('Escape')
    for (let index = 0; index < count; index++) {
      await page.locator('nav').getByRole('link').filter({ hasText: 'Team' }).hover()
      await page.locator('nav').locator('li').filter({ hasText: 'Team' }).locator('[data-collection-menu]').click()
      const item = page.getByRole('menuitem').nth(index)
      const label = ((await item.textContent()) ?? `item-${index}`).trim().toLowerCase().replace(/[^a-z0-9]+/g, '-')
      if (await item.isDisabled()) {
        await page.keyboard.press('Escape')
        continue
      }
      await item.click()
      const dialog = page.getByRole('dialog')
      // Sharing has a dialog of its own elsewhere; every other item opens the collection dialog.
      if (await dialog.waitFor({ timeout: 5_000 }).then(() => true, () => false)) {
        await shoot(page, language.code, `collection-dialog-${index}-${label}`)
        await page.keyboard.press('Escape')
        await dialog.waitFor({ state: 'hidden' })
      }
    }
    // The new-collection dialog from the sidebar's button.
    await page.locator('nav').getByRole('button').filter({ hasText: /collection/i }).last().click()
    await page.getByRole('dialog').waitFor()
    await shoot(page, language.code, 'collection-dialog-new')
    await page.context().close()

    // Leaving, as the member Ben, whose menu holds nothing else.
    const member = await openPage(browser, library, BEN, language)
    await member.locator('nav').locator('li').filter({ hasText: 'Team' }).locator('[data-collection-menu]').click()
    await member.getByRole('menuitem').first().click()
    await member.getByRole('dialog').waitFor()
    await shoot(member, language.code, 'collection-dialog-leave')
    await member.context().close()
  })
}
