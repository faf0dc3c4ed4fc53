import { expect as baseExpect, test, type Page } from '@playwright/test'
import { ADA, BEN, seedLibraryVault, type LibraryVault } from '../support/libraryVault'
import { startFastServer, type RunningServer } from '../support/serverProcess'
import { signInThroughForm, unlockThroughForm } from '../support/signInForm'

// What a user does with an entry, against the real server: deleting with its undo, an undo that
// comes too late, moving into a shared collection the other member then sees, duplicating, the
// favorites list's undo, and passing an entry on through the clipboard.
const expect = baseExpect.configure({ timeout: 20_000 })

// The server restores a deleted entry for four seconds: an undo in the first seconds works, one in
// the snackbar's last three seconds is refused.
const RESTORE_WINDOW_DAYS = 4 / 86_400

let server: RunningServer
let vault: LibraryVault

test.beforeAll(async () => {
  test.setTimeout(180_000)
  server = await startFastServer({ restore_window_days: RESTORE_WINDOW_DAYS, tombstone_retention_days: 1 })
  vault = await seedLibraryVault(server)
})
test.afterAll(async () => {
  await server?.stop()
})
test.describe.configure({ mode: 'serial', timeout: 240_000 })

const rows = (page: Page) => page.getByRole('listbox').getByRole('option')
const row = (page: Page, title: string) => rows(page).filter({ hasText: title })
const detail = (page: Page, title: string) => page.getByRole('region', { name: `Eintrag ${title}` })
const sidebar = (page: Page) => page.getByRole('navigation')
const dialog = (page: Page) => page.getByRole('dialog')
const snackbar = (page: Page) => page.locator('.snackbar')

async function chooseFromMenu(page: Page, title: string, item: string): Promise<void> {
  await detail(page, title).getByRole('button', { name: 'Weitere Aktionen' }).click()
  await page.getByRole('menuitem', { name: new RegExp(`^${item}`) }).click()
}

test('deletes an entry, selects its neighbour and brings it back with the undo', async ({ page }) => {
  await signInThroughForm(page, server.baseUrl, ADA)
  await row(page, 'Sparkasse').click()
  const order = await rows(page).allTextContents()
  const index = order.findIndex((text) => text.includes('Sparkasse'))
  const neighbour = (order[index + 1] ?? order[index - 1])!

  await chooseFromMenu(page, 'Sparkasse', 'Löschen')
  await expect(dialog(page).getByRole('heading', { name: '„Sparkasse“ löschen?' })).toBeVisible()
  await expect(dialog(page)).toContainText('Der Eintrag liegt in deiner privaten Collection „Privat“.')
  await expect(dialog(page).getByRole('button', { name: 'Abbrechen' })).toBeFocused()
  await dialog(page).getByRole('button', { name: 'Löschen' }).click()

  await expect(dialog(page)).toHaveCount(0)
  await expect(snackbar(page)).toContainText('„Sparkasse“ wurde gelöscht.')
  await expect(snackbar(page)).toContainText(/[1-8] s/)
  await expect(row(page, 'Sparkasse')).toHaveCount(0)
  await expect(page.locator('[role=option][aria-selected=true]')).toContainText(neighbour.slice(0, 6))

  await page.getByRole('button', { name: 'Löschen rückgängig machen' }).click()
  await expect(page.getByText('„Sparkasse“ wurde wiederhergestellt.')).toBeVisible()
  await expect(snackbar(page)).toHaveCount(0)
  await expect(page).toHaveURL(new RegExp(`/alle/${vault.ids.bank}$`))
  await expect(detail(page, 'Sparkasse')).toBeVisible()
})

test('a late undo is refused by the server, and the entry stays gone after a reload', async ({ page }) => {
  await signInThroughForm(page, server.baseUrl, ADA)
  await row(page, 'Rezept Käsespätzle').click()
  await chooseFromMenu(page, 'Rezept Käsespätzle', 'Löschen')
  await dialog(page).getByRole('button', { name: 'Löschen' }).click()
  await expect(snackbar(page)).toContainText('„Rezept Käsespätzle“ wurde gelöscht.')
  // The countdown ticks down past the server's restore window.
  await expect(snackbar(page)).toContainText(/[123] s$/, { timeout: 15_000 })
  await page.getByRole('button', { name: 'Löschen rückgängig machen' }).click()
  await expect(snackbar(page)).toContainText('Das Wiederherstellen ist nicht mehr möglich.')
  await expect(snackbar(page)).toHaveCount(0)

  await page.reload()
  await unlockThroughForm(page, ADA)
  await expect(row(page, 'GitHub')).toHaveCount(1)
  await expect(row(page, 'Rezept Käsespätzle')).toHaveCount(0)
})

test('names who loses access in a shared collection, and moves an entry there for the other member to see', async ({ page, browser }) => {
  await signInThroughForm(page, server.baseUrl, ADA)
  await row(page, 'WLAN Büro').click()
  await chooseFromMenu(page, 'WLAN Büro', 'Löschen')
  await expect(dialog(page)).toContainText('Der Eintrag liegt in der geteilten Collection „Team“ und wird damit auch für die andere Person gelöscht.')
  await expect(dialog(page)).toContainText('Ben verliert den Zugriff')
  await dialog(page).getByRole('button', { name: 'Abbrechen' }).click()
  await expect(dialog(page)).toHaveCount(0)

  await sidebar(page).getByRole('link', { name: /^Familie/ }).click()
  await row(page, 'Router Zuhause').click()
  await chooseFromMenu(page, 'Router Zuhause', 'Verschieben')
  await expect(dialog(page).getByRole('heading', { name: 'In andere Collection verschieben' })).toBeVisible()
  await dialog(page).getByRole('radio', { name: 'Team' }).check()
  await dialog(page).getByRole('button', { name: 'Verschieben' }).click()
  await expect(page.getByText('„Router Zuhause“ wurde verschoben.')).toBeVisible()
  // The moved entry has a new id and is shown in the target collection's list.
  await expect(page).toHaveURL(new RegExp(`/collection/${vault.teamId}/[0-9a-f-]+$`))
  expect(page.url()).not.toContain(vault.ids.router)
  await expect(detail(page, 'Router Zuhause')).toBeVisible()

  const benContext = await browser.newContext()
  const ben = await benContext.newPage()
  await signInThroughForm(ben, server.baseUrl, BEN)
  await expect(row(ben, 'Router Zuhause')).toHaveCount(1)
  await row(ben, 'Router Zuhause').click()
  await expect(detail(ben, 'Router Zuhause')).toContainText('admin')
  await benContext.close()
})

test('duplicates an entry under the copy title of the interface language', async ({ page }) => {
  await signInThroughForm(page, server.baseUrl, ADA)
  await row(page, 'WLAN Büro').click()
  await chooseFromMenu(page, 'WLAN Büro', 'Duplizieren')
  await expect(page.getByText('„WLAN Büro (Kopie)“ wurde dupliziert.')).toBeVisible()
  await expect(detail(page, 'WLAN Büro (Kopie)')).toBeVisible()
  await expect(row(page, 'WLAN Büro')).toHaveCount(2)
})

test('keeps an un-favorited entry in the favorites list while its undo runs', async ({ page }) => {
  await signInThroughForm(page, server.baseUrl, ADA)
  await sidebar(page).getByRole('link', { name: /Favoriten/ }).click()
  await row(page, 'GitHub').click()
  await detail(page, 'GitHub').getByRole('button', { name: 'Favorit entfernen' }).click()
  await expect(snackbar(page)).toContainText('Aus den Favoriten entfernt.')
  await expect(row(page, 'GitHub')).toHaveCount(1)
  await page.getByRole('button', { name: 'Favorit wiederherstellen' }).click()
  await expect(page.getByText('Zu den Favoriten hinzugefügt.')).toBeVisible()
  await expect(snackbar(page)).toHaveCount(0)
  await expect(detail(page, 'GitHub').getByRole('button', { name: 'Favorit entfernen' })).toBeVisible()

  // Without the undo the entry leaves the list when the three seconds are over.
  await detail(page, 'GitHub').getByRole('button', { name: 'Favorit entfernen' }).click()
  await expect(row(page, 'GitHub')).toHaveCount(1)
  await expect(row(page, 'GitHub')).toHaveCount(0, { timeout: 10_000 })
  await expect(snackbar(page)).toHaveCount(0)
  await expect(page).toHaveURL(/\/favoriten$/)
})

test('passes an entry on as text and HTML through the clipboard, never with its one-time code', async ({ page, context }) => {
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.baseUrl })
  await signInThroughForm(page, server.baseUrl, ADA)
  await row(page, 'GitHub').click()
  await chooseFromMenu(page, 'GitHub', 'Weitergeben')
  await expect(dialog(page).getByRole('heading', { name: '„GitHub“ weitergeben' })).toBeVisible()
  await expect(dialog(page).getByRole('checkbox', { name: '2FA Schlüssel (nie)' })).toBeDisabled()
  await expect(dialog(page).getByRole('checkbox', { name: 'Notiz' })).toBeDisabled()
  await expect(dialog(page).getByRole('button', { name: 'Teilen …' })).toHaveCount(0)

  await dialog(page).getByRole('checkbox', { name: 'Titel' }).uncheck()
  await dialog(page).getByRole('checkbox', { name: 'Benutzername' }).uncheck()
  await dialog(page).getByRole('checkbox', { name: 'Passwort' }).uncheck()
  await dialog(page).getByRole('checkbox', { name: 'Website' }).uncheck()
  await expect(dialog(page)).toContainText('Wähle mindestens ein Feld aus.')
  await expect(dialog(page).getByRole('button', { name: 'Als Text kopieren' })).toBeDisabled()
  await dialog(page).getByRole('checkbox', { name: 'Titel' }).check()
  await dialog(page).getByRole('checkbox', { name: 'Passwort' }).check()
  await dialog(page).getByRole('checkbox', { name: 'Website' }).check()
  await dialog(page).getByRole('button', { name: 'Als Text kopieren' }).click()
  await expect(page.getByText(/^Text kopiert/)).toBeVisible()
  await expect(dialog(page)).toHaveCount(0)

  const copied = await page.evaluate(async () => {
    const [item] = await navigator.clipboard.read()
    return { text: await (await item!.getType('text/plain')).text(), html: await (await item!.getType('text/html')).text() }
  })
  expect(copied.text).toBe(
    '*GitHub*\n\nPasswort: Lange-sichere-Passphrase-2026!\nWebsite: https://github.com/login\nWebsite: ftp://files.example.org\n\n_Geteilt aus Coffermaster_',
  )
  expect(copied.html).toContain('<strong>Passwort:</strong> <code>Lange-sichere-Passphrase-2026!</code>')
  expect(copied.html).toContain('<a href="https://github.com/login">https://github.com/login</a>')
  expect(copied.html).toContain('<em>Geteilt aus Coffermaster</em>')
  expect(copied.text + copied.html).not.toContain('GEZDGNBV')
})
