import { mkdirSync, readFileSync } from 'node:fs'
import { join } from 'node:path'
import { expect, test, type Locator, type Page } from '@playwright/test'
import '../support/pageAccounts'
import { ADA, BEN, seedLibraryVault, type LibraryVault } from '../support/libraryVault'
import { repositoryRoot } from '../support/paths'
import { screenLanguages, shootSizes, signedInPage } from '../support/screenshots'
import { startFastServer, type RunningServer } from '../support/serverProcess'

// The share dialog in each of its modes, in German, English and Spanish (the longest texts) at the
// window's usual size and at its smallest. Ada shares "Team" with Ben, whose code she has not yet
// compared, and has invited a person without account to it; "Familie" is hers alone (Ben is known
// from "Team", so he is suggested there); Ben was added to "Projekte" and removed again, so its key
// wants renewing.
const LANGUAGES = screenLanguages('de', 'en', 'es')
const folder = join(repositoryRoot, 'test-results', 'screens', 'share')
const NEWCOMER = 'maria.fernanda.albuquerque@example.org'

let server: RunningServer
let vault: LibraryVault

test.beforeAll(async () => {
  test.setTimeout(300_000)
  mkdirSync(folder, { recursive: true })
  server = await startFastServer()
  vault = await seedLibraryVault(server)
  const { createServerDevice } = await import('@/core/testing/deviceTestBed')
  const ada = await createServerDevice(server.baseUrl)
  await ada.session.login(ADA.email, ADA.password, 'Seed')
  await ada.vault.syncNow()
  await ada.sharing.invite(vault.teamId, NEWCOMER, 'reader')
  const projects = await ada.vault.createCollection('Projekte', '#B45309')
  await ada.vault.createItem(projects.id, { type: 'password', title: 'Baustelle', password: 'Baustellen-Passwort-2026' })
  const ben = await ada.sharing.lookupUser(BEN.email)
  await ada.sharing.addMember(projects.id, ben!, 'reader')
  await ada.sharing.removeMember(projects.id, ben!.id)
})
test.afterAll(async () => {
  await server?.stop()
})

const catalogue = (code: string) => JSON.parse(readFileSync(join(repositoryRoot, 'app', 'i18n', `${code}.json`), 'utf8'))
const format = (text: string, values: Record<string, string>) => text.replace(/\{(\w+)\}/g, (_, key: string) => values[key] ?? '')

/** A public key the server hands out for Ben from a point on: valid, but not his. */
const FORGED = Buffer.from(Array.from({ length: 32 }, (_, index) => (index * 7 + 3) % 256)).toString('base64url')
const API_READS = /\/api\/v1\/(sync|collections\/[^/]+)(\?.*)?$/

for (const language of LANGUAGES) {
  test(`share dialog screens in ${language.code}`, async ({ browser }) => {
    test.setTimeout(600_000)
    const texts = catalogue(language.code)
    const page = await signedInPage(browser, server.baseUrl, ADA, language)
    const dialog = page.getByRole('dialog')
    const member = (email: string) => dialog.locator(`[data-testid=share-member][data-user="${email}"]`)
    const combobox = dialog.getByTestId('share-input')
    const shoot = async (name: string, inView?: Locator) => {
      await page.waitForTimeout(300) // the dialog's opening transition
      await shootSizes(page, folder, language.code, name, inView)
    }
    const openMenu = async (collection: string, item: string) => {
      await page.getByRole('navigation').getByRole('link', { name: new RegExp(`^${collection}`) }).hover()
      await page.getByRole('complementary').getByRole('button', { name: format(texts.nav.collectionMenu, { name: collection }) }).click()
      await page.getByRole('menuitem', { name: item }).click()
      await dialog.waitFor()
    }
    const close = async () => {
      await page.keyboard.press('Escape')
      await dialog.waitFor({ state: 'detached' })
    }

    // Familie: the add row alone, Ben suggested, then an address without account.
    await openMenu('Familie', texts.nav.share)
    await expect(member(ADA.email)).toBeVisible()
    await shoot('add')
    await combobox.fill('Be')
    await expect(dialog.getByRole('listbox').getByRole('option')).toHaveCount(1)
    await shoot('suggestions')
    await combobox.fill('carla.montenegro.villanueva@example.org')
    await combobox.press('Enter')
    await dialog.getByTestId('share-invite-mode').waitFor()
    await shoot('invitation')
    await close()

    // Team: Ben's key-check panel opens by itself, beside the pending invitation.
    await openMenu('Team', texts.nav.share)
    await dialog.getByTestId('key-check').waitFor()
    await shoot('key-check')
    await dialog.getByTestId('key-check').getByRole('button', { name: texts.share.match }).click()
    await expect(dialog.getByTestId('key-check')).toHaveCount(0)
    await shoot('members')
    await close()

    // The server now hands out another key for Ben: his row shows the change, the code no longer matches.
    const swap = (body: unknown): unknown =>
      JSON.parse(JSON.stringify(body), (key, value) => (value && typeof value === 'object' && value.email === BEN.email && typeof value.public_key === 'string' ? { ...value, public_key: FORGED } : value))
    await page.route(API_READS, async (route) => {
      const response = await route.fetch()
      const body = await response.json().catch(() => null)
      await route.fulfill({ response, json: body === null ? undefined : swap(body) })
    })
    await openMenu('Team', texts.nav.share)
    await expect(member(BEN.email)).toHaveClass(/member--warning/)
    await expect(member(BEN.email).getByTestId('member-status')).toContainText(format(texts.share.keyChanged, { name: 'Ben' }))
    await shoot('changed')
    if ((await dialog.getByTestId('key-check').count()) === 0) await member(BEN.email).getByRole('button').first().click()
    await dialog.getByTestId('key-check').getByRole('button', { name: texts.share.mismatch }).click()
    await dialog.getByTestId('key-check').getByText(texts.share.mismatchWarning).waitFor()
    await shoot('mismatch', dialog.getByTestId('key-check'))
    await close()

    // The same block on the collection menu's renewal.
    await openMenu('Team', texts.nav.rotateKey)
    await dialog.getByRole('alert').waitFor()
    await shoot('rotate-blocked')
    await close()
    await page.unroute(API_READS)

    // Projekte: Ben left, the key wants renewing.
    await openMenu('Projekte', texts.nav.share)
    await dialog.getByTestId('share-rotation').waitFor()
    await shoot('renewal', dialog.getByTestId('share-rotation'))
    await close()
    await page.context().close()
  })
}
