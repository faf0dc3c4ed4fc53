import { expect as baseExpect, test, type BrowserContext, type Page } from '@playwright/test'
import { ADA, BEN, seedLibraryVault, type LibraryVault } from '../support/libraryVault'
import { startFastServer, type RunningServer } from '../support/serverProcess'

// The library as a new user works in it: a vault seeded through the page's own stores, the page
// served by the real server, signed in through the real form. The cases share one vault and run
// in order; each starts from a fresh sign-in.
const expect = baseExpect.configure({ timeout: 20_000 })

let server: RunningServer
let vault: LibraryVault

test.beforeAll(async () => {
  test.setTimeout(180_000)
  server = await startFastServer()
  vault = await seedLibraryVault(server)
})
test.afterAll(async () => {
  await server?.stop()
})

async function signIn(page: Page, account = ADA): Promise<void> {
  await page.goto(`${server.baseUrl}/anmelden`)
  await page.getByLabel('E-Mail').fill(account.email)
  await page.getByLabel('Masterpasswort', { exact: true }).fill(account.password)
  await page.getByRole('button', { name: 'Anmelden' }).click()
  await expect(page).toHaveURL(/\/alle(\/[0-9a-f-]+)?$/, { timeout: 60_000 })
  await expect(rows(page).first()).toBeVisible()
}

const rows = (page: Page) => page.getByRole('listbox').getByRole('option')
const row = (page: Page, title: string) => rows(page).filter({ hasText: title })
const detail = (page: Page, title: string) => page.getByRole('region', { name: `Eintrag ${title}` })
const search = (page: Page) => page.getByRole('searchbox', { name: 'Alles durchsuchen' })
const sidebar = (page: Page) => page.getByRole('navigation')

test.describe.configure({ mode: 'serial', timeout: 240_000 })

test('browses every list, opens entries, and walks the selection back and forth through history', async ({ page }) => {
  await signIn(page)
  await expect(page.getByRole('heading', { level: 1, name: 'Alle Einträge' })).toBeVisible()
  await expect(rows(page)).toHaveCount(6)
  await expect(row(page, 'Beschädigt')).toHaveCount(1)

  await sidebar(page).getByRole('link', { name: /Favoriten/ }).click()
  await expect(page).toHaveURL(/\/favoriten/)
  await expect(rows(page)).toHaveText([/GitHub/])

  await sidebar(page).getByRole('link', { name: /^Familie/ }).click()
  await expect(page).toHaveURL(new RegExp(`/collection/${vault.familyId}`))
  await expect(rows(page)).toHaveText([/Router Zuhause/])
  await expect(detail(page, 'Router Zuhause')).toBeVisible()

  await sidebar(page).getByRole('link', { name: /^Alle Einträge/ }).click()
  await row(page, 'GitHub').click()
  await expect(page).toHaveURL(new RegExp(`/alle/${vault.ids.github}$`))
  await rows(page).filter({ hasText: 'GitHub' }).press('ArrowDown')
  const afterGithub = page.url()
  expect(afterGithub).not.toContain(vault.ids.github)
  await page.keyboard.press('ArrowDown')
  const third = page.url()
  await page.goBack()
  await expect(page).toHaveURL(afterGithub)
  await page.goBack()
  await expect(page).toHaveURL(new RegExp(`/alle/${vault.ids.github}$`))
  await expect(detail(page, 'GitHub')).toBeVisible()
  await page.goForward()
  await page.goForward()
  await expect(page).toHaveURL(third)

  // A damaged entry is listed and explained; an unknown id never shows another entry.
  await row(page, 'Beschädigt').click()
  await expect(page.getByText('Eintrag beschädigt')).toBeVisible()
  await page.goto(`${server.baseUrl}/alle/00000000-0000-4000-8000-000000000000`)
  await page.getByLabel('Masterpasswort', { exact: true }).fill(ADA.password)
  await page.getByRole('button', { name: 'Entsperren' }).click()
  await expect(page).toHaveURL(/\/alle\/00000000-0000-4000-8000-000000000000$/, { timeout: 60_000 })
  await expect(page.getByText('Eintrag nicht gefunden')).toBeVisible()
  await expect(page.getByRole('region', { name: /^Eintrag / })).toHaveCount(0)
})

test('searches typed key by key, by word and by tag, and a tag chip starts a tag search', async ({ page }) => {
  await signIn(page)
  await search(page).pressSequentially('spaetzle'.replace('ae', 'ä'), { delay: 40 })
  await expect(page).toHaveURL(/\/suche/)
  await expect(rows(page)).toHaveText([/Rezept Käsespätzle/])

  // Clearing the box returns to the list the user came from.
  await search(page).fill('')
  await expect(page).toHaveURL(/\/alle/)

  await search(page).pressSequentially('#arbeit git', { delay: 40 })
  await expect(rows(page)).toHaveText([/GitHub/])
  await search(page).press('Escape')
  await expect(search(page)).toHaveValue('')
  await expect(page).toHaveURL(/\/alle/)

  await row(page, 'GitHub').click()
  const github = detail(page, 'GitHub')
  await github.getByRole('button', { name: '+1' }).click()
  await github.getByRole('button', { name: 'open-source' }).click()
  await expect(search(page)).toHaveValue('#open-source')
  await expect(page).toHaveURL(/\/suche/)
  await expect(rows(page)).toHaveText([/GitHub/])
})

test.describe('copying', () => {
  test.use({ permissions: ['clipboard-read', 'clipboard-write'] })

  test('reveals and copies the password and the one-time code; the clipboard is cleared after the delay', async ({ page }) => {
    await page.addInitScript(() => localStorage.setItem('cm.settings.v1', JSON.stringify({ autoLockMinutes: 15, clipboardClearSeconds: 10 })))
    await signIn(page)
    await row(page, 'GitHub').click()
    const github = detail(page, 'GitHub')
    await expect(github.getByText('••••••••••••••••')).toBeVisible()
    await github.getByRole('button', { name: 'Passwort anzeigen' }).click()
    await expect(github.getByText('Lange-sichere-Passphrase-2026!')).toBeVisible()

    await github.getByRole('button', { name: 'Passwort kopieren' }).click()
    await expect(page.getByText('Passwort kopiert, wird in 10 s geleert')).toBeVisible()
    const clipboard = () => page.evaluate(() => navigator.clipboard.readText())
    expect(await clipboard()).toBe('Lange-sichere-Passphrase-2026!')
    await expect.poll(clipboard, { timeout: 20_000 }).toBe('')

    // The one-time code of RFC 6238's key, as the page computes it, without its space.
    const shown = (await github.getByTestId('totp-code').innerText()).replace(/\s/g, '')
    expect(shown).toMatch(/^\d{6}$/)
    await github.getByRole('button', { name: 'Einmalcode kopieren' }).click()
    await expect.poll(clipboard).toMatch(/^\d{6}$/)
  })
})

test('creates, renames, recolours, renews the key of and deletes a collection', async ({ page }) => {
  await signIn(page)
  await sidebar(page).getByRole('button', { name: 'Neue Collection' }).click()
  const create = page.getByRole('dialog', { name: 'Neue Collection' })
  await create.getByRole('button', { name: 'Collection anlegen' }).click()
  await expect(create.getByText('Bitte gib einen Namen ein.')).toBeVisible()
  await create.getByRole('textbox').fill('Reisen')
  await create.getByRole('radio').nth(2).check()
  await create.getByRole('button', { name: 'Collection anlegen' }).click()
  await expect(page.getByText('Collection „Reisen“ wurde angelegt.')).toBeVisible()
  await expect(page.getByRole('heading', { level: 1, name: 'Reisen' })).toBeVisible()
  await expect(page).toHaveURL(/\/collection\/[0-9a-f-]+$/)

  const menu = async (name: string, item: string) => {
    await sidebar(page).getByRole('button', { name: `Aktionen für ${name}` }).click()
    await page.getByRole('menuitem', { name: item }).click()
  }
  await menu('Reisen', 'Umbenennen')
  const rename = page.getByRole('dialog')
  await rename.getByRole('textbox').fill('Urlaub')
  await rename.getByRole('button', { name: 'Speichern' }).click()
  await expect(sidebar(page).getByRole('link', { name: /^Urlaub/ })).toBeVisible()

  await menu('Urlaub', 'Farbe ändern')
  const color = page.getByRole('dialog', { name: 'Farbe ändern' })
  await color.getByRole('radio').nth(4).check()
  await color.getByRole('button', { name: 'Speichern' }).click()
  await expect(color).toHaveCount(0)

  await menu('Urlaub', 'Schlüssel erneuern')
  const rotate = page.getByRole('dialog', { name: 'Schlüssel erneuern' })
  await rotate.getByRole('button', { name: 'Schlüssel erneuern' }).click()
  await expect(page.getByText('Schlüssel erneuert.')).toBeVisible()

  await menu('Urlaub', 'Collection löschen')
  const remove = page.getByRole('dialog', { name: '„Urlaub“ löschen?' })
  await remove.getByRole('button', { name: 'Collection löschen' }).click()
  await expect(page.getByText('Collection „Urlaub“ wurde gelöscht.')).toBeVisible()
  await expect(page).toHaveURL(/\/alle/)
  await expect(sidebar(page).getByRole('link', { name: /^Urlaub/ })).toHaveCount(0)
})

test('the second user reads the shared collection, leaves it, and locks', async ({ browser }) => {
  const context: BrowserContext = await browser.newContext()
  const page = await context.newPage()
  try {
    await signIn(page, BEN)
    await sidebar(page).getByRole('link', { name: /^Team/ }).click()
    await expect(rows(page)).toHaveText([/WLAN Büro/])
    await expect(page.getByText(/2 Personen/).first()).toBeVisible()

    await sidebar(page).getByRole('button', { name: 'Aktionen für Team' }).click()
    await page.getByRole('menuitem', { name: 'Collection verlassen' }).click()
    await page.getByRole('dialog', { name: '„Team“ verlassen?' }).getByRole('button', { name: 'Collection verlassen' }).click()
    await expect(page.getByText('Du hast „Team“ verlassen.')).toBeVisible()
    await expect(page).toHaveURL(/\/alle/)
    await expect(sidebar(page).getByRole('link', { name: /^Team/ })).toHaveCount(0)

    await page.getByRole('button', { name: /App sperren/ }).click()
    await expect(page).toHaveURL(/\/gesperrt/)
  } finally {
    await context.close()
  }
})
