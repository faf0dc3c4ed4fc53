import { mkdirSync, readFileSync } from 'node:fs'
import { join } from 'node:path'
import { test, type Locator, type Page } from '@playwright/test'
import '../support/pageAccounts'
import { ADA, BEN, seedLibraryVault } from '../support/libraryVault'
import { repositoryRoot } from '../support/paths'
import { shootSizes, signedInPage } from '../support/screenshots'
import { startFastServer, type RunningServer } from '../support/serverProcess'

// Every settings tab and dialog, the roles page, in the four languages at the window's usual size
// and at its smallest. Ada administers Ben (who shares the collection "Team" with her) and has one
// invitation still pending.
const LANGUAGES = [
  { code: 'de', locale: 'de-DE' },
  { code: 'en', locale: 'en-US' },
  { code: 'pt-BR', locale: 'pt-BR' },
  { code: 'es', locale: 'es-ES' },
] as const
const folder = join(repositoryRoot, 'test-results', 'screens', 'settings')

let server: RunningServer

test.beforeAll(async () => {
  test.setTimeout(300_000)
  mkdirSync(folder, { recursive: true })
  server = await startFastServer({ clients: { web: { latest_version: '2.1.0', min_version: '2.0.0' } }, release_notes_url: 'https://notes.example.org/2.1.0' })
  const vault = await seedLibraryVault(server)
  const { createServerDevice } = await import('@/core/testing/deviceTestBed')
  const ada = await createServerDevice(server.baseUrl)
  await ada.session.login(ADA.email, ADA.password, 'Seed')
  await ada.vault.syncNow()
  await ada.sharing.invite(vault.teamId, 'maria.fernanda.albuquerque@example.org', 'reader')
})
test.afterAll(async () => {
  await server?.stop()
})

const catalogue = (code: string) => JSON.parse(readFileSync(join(repositoryRoot, 'app', 'i18n', `${code}.json`), 'utf8'))

const shoot = (page: Page, language: string, name: string, inView?: Locator) => shootSizes(page, folder, language, name, inView)

for (const language of LANGUAGES) {
  test(`settings screens in ${language.code}`, async ({ browser }) => {
    test.setTimeout(600_000)
    const texts = catalogue(language.code)
    const page = await signedInPage(browser, server.baseUrl, ADA, language)
    await page.locator('a[href="/einstellungen"]').click()

    const tab = async (id: string) => {
      const escape = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')
      const name = new RegExp(`^${escape(texts.settings.tabs[id])}(\\s*${escape(texts.settings.adminBadge)})?$`)
      await page.getByRole('tab', { name }).click()
      await page.waitForURL(new RegExp(`/einstellungen/${id}`))
    }
    const dialog = async (name: string) => {
      await page.getByRole('dialog').waitFor()
      await page.waitForTimeout(300) // the dialog's opening transition
      await shoot(page, language.code, name)
      await page.keyboard.press('Escape')
      await page.getByRole('dialog').waitFor({ state: 'detached' })
    }

    await tab('konto')
    await shoot(page, language.code, 'tab-account')
    await page.getByTestId('settings-sign-out').click()
    await dialog('dialog-sign-out')
    await page.getByTestId('settings-delete-account').click()
    await page.getByTestId('account-deletion').waitFor()
    await dialog('dialog-delete-own')

    await tab('sicherheit')
    await shoot(page, language.code, 'tab-security')

    await tab('wiederherstellung')
    await shoot(page, language.code, 'tab-recovery')
    const secret = page.locator('input[type=password]').first()
    await secret.fill(ADA.password)
    await secret.press('Enter')
    await page.getByTestId('recovery-words').getByRole('listitem').first().waitFor()
    await shoot(page, language.code, 'tab-recovery-words')

    await tab('darstellung')
    await shoot(page, language.code, 'tab-appearance')

    await tab('ueber')
    await page.getByTestId('about-check').click()
    await page.getByTestId('about-version-line').waitFor()
    await shoot(page, language.code, 'tab-about')
    await page.locator('#about-licenses-toggle').click()
    await shoot(page, language.code, 'tab-about-licences', page.locator('#about-licenses-toggle'))
    await page.locator('#about-privacy-toggle').click()
    await shoot(page, language.code, 'tab-about-privacy', page.getByTestId('about-privacy'))

    await tab('konten')
    await page.getByTestId(`user-row-${BEN.email}`).waitFor()
    await shoot(page, language.code, 'tab-accounts')
    await page.getByTestId(`user-row-${BEN.email}`).getByRole('button').last().click()
    await page.getByRole('menuitem', { name: texts.settings.accounts.deleteAccount }).click()
    await page.getByTestId('account-deletion').waitFor()
    await dialog('dialog-delete-other')

    await page.getByRole('link', { name: texts.settings.accounts.rolesLink }).click()
    await page.waitForURL(/rollen-und-rechte/)
    await shoot(page, language.code, 'roles')
    await page.context().close()
  })
}
