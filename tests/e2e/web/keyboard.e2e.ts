import { expect as baseExpect, test, type Page } from '@playwright/test'
import { ADA, seedLibraryVault, type LibraryVault } from '../support/libraryVault'
import { startFastServer, type RunningServer } from '../support/serverProcess'
import { signInThroughForm } from '../support/signInForm'

// The library by keyboard alone, in a plain browser (where new entry, lock and the collections
// take Alt instead of Control): every row of the shortcut table that acts on the library.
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
test.describe.configure({ timeout: 300_000 })

const rows = (page: Page) => page.getByRole('listbox').getByRole('option')
const detail = (page: Page, title: string) => page.getByRole('region', { name: `Eintrag ${title}` })
const dialog = (page: Page) => page.getByRole('dialog')
const clipboard = (page: Page) => page.evaluate(() => navigator.clipboard.readText())
/** Leaves the focus on the page itself, where the list's arrow shortcuts apply. */
const releaseFocus = (page: Page) => page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur())

test('works the library with shortcuts only', async ({ page, context }) => {
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.baseUrl })
  await signInThroughForm(page, server.baseUrl, ADA)

  // Search and back.
  await page.keyboard.press('Control+F')
  await expect(page.getByRole('searchbox', { name: 'Alles durchsuchen' })).toBeFocused()
  await page.keyboard.type('github')
  await expect(rows(page)).toHaveText([/GitHub/])
  await page.keyboard.press('Escape')
  await expect(page).toHaveURL(/\/alle(\/[0-9a-f-]+)?$/)

  // Collections by number, all entries by 0.
  await releaseFocus(page)
  const collections = [vault.personalId, vault.teamId, vault.familyId].join('|')
  await page.keyboard.press('Alt+2')
  await expect(page).toHaveURL(new RegExp(`/collection/(${collections})`))
  const second = page.url()
  await page.keyboard.press('Alt+3')
  await expect(page).toHaveURL(new RegExp(`/collection/(${collections})`))
  expect(page.url()).not.toBe(second)
  // There is no ninth collection: the key does nothing.
  await page.keyboard.press('Alt+9')
  await expect(page).toHaveURL(new RegExp(`/collection/(${collections})`))
  await page.keyboard.press('Control+0')
  await expect(page).toHaveURL(/\/alle/)

  // Up and down the list until GitHub is shown; one step back up and down again.
  await releaseFocus(page)
  for (let step = 0; step < 8 && !(await detail(page, 'GitHub').isVisible()); step++) {
    const before = page.url()
    await page.keyboard.press('ArrowDown')
    await expect(page).not.toHaveURL(before)
  }
  await expect(detail(page, 'GitHub')).toBeVisible()
  const githubUrl = page.url()
  await page.keyboard.press('ArrowUp')
  await expect(page).not.toHaveURL(githubUrl)
  await page.keyboard.press('ArrowDown')
  await expect(page).toHaveURL(githubUrl)
  await page.keyboard.press('Enter')
  await expect.poll(() => page.evaluate(() => document.activeElement?.closest('section[aria-label]')?.getAttribute('aria-label'))).toBe('Eintrag GitHub')

  // Copying user name, password and code.
  await releaseFocus(page)
  await page.keyboard.press('Control+Shift+C')
  await expect.poll(() => clipboard(page)).toBe('ada@example.org')
  await page.keyboard.press('Control+C')
  await expect.poll(() => clipboard(page)).toBe('Lange-sichere-Passphrase-2026!')
  await page.keyboard.press('Control+Alt+C')
  await expect.poll(() => clipboard(page)).toMatch(/^\d{6}$/)

  // Favorite off and on again, each with its toast.
  await page.keyboard.press('Control+D')
  await expect(page.getByText('Aus den Favoriten entfernt.')).toBeVisible()
  await expect(detail(page, 'GitHub').getByRole('button', { name: 'Als Favorit markieren' })).toBeVisible()
  await page.keyboard.press('Control+D')
  await expect(page.getByText('Zu den Favoriten hinzugefügt.')).toBeVisible()
  await expect(detail(page, 'GitHub').getByRole('button', { name: 'Favorit entfernen' })).toBeVisible()

  // Editing, and leaving the editor unchanged.
  await page.keyboard.press('Control+E')
  await expect(page).toHaveURL(new RegExp(`/eintrag/${vault.ids.github}/bearbeiten$`))
  await page.keyboard.press('Escape')
  await expect(detail(page, 'GitHub')).toBeVisible()

  // Passing on opens its dialog, and Escape closes it.
  await releaseFocus(page)
  await page.keyboard.press('Control+Shift+S')
  await expect(dialog(page).getByRole('heading', { name: '„GitHub“ weitergeben' })).toBeVisible()
  await page.keyboard.press('Escape')
  await expect(dialog(page)).toHaveCount(0)

  // The shortcuts overview, opened and closed by its own shortcut.
  await page.keyboard.press('Control+/')
  await expect(dialog(page).getByRole('heading', { name: 'Tastenkürzel' })).toBeVisible()
  await expect(dialog(page)).toContainText('Im Browser sind manche Kürzel belegt. Dort gilt Alt+N für einen neuen Eintrag')
  await page.keyboard.press('Control+/')
  await expect(dialog(page)).toHaveCount(0)

  // Deleting: Cancel has the focus first, Tab goes on to Löschen.
  await releaseFocus(page)
  await page.keyboard.press('Control+Backspace')
  await expect(dialog(page).getByRole('heading', { name: '„GitHub“ löschen?' })).toBeVisible()
  await expect(dialog(page).getByRole('button', { name: 'Abbrechen' })).toBeFocused()
  await page.keyboard.press('Tab')
  await page.keyboard.press('Enter')
  await expect(page.getByText('„GitHub“ wurde gelöscht.')).toBeVisible()
  await expect(rows(page).filter({ hasText: 'GitHub' })).toHaveCount(0)

  // A new entry: the type choice opens, Escape goes back to the list.
  await releaseFocus(page)
  await page.keyboard.press('Alt+N')
  await expect(page).toHaveURL(/\/neu$/)
  await expect(dialog(page)).toBeVisible()
  await page.keyboard.press('Escape')
  await expect(page).toHaveURL(/\/alle/)

  // Locking.
  await releaseFocus(page)
  await page.keyboard.press('Alt+L')
  await expect(page).toHaveURL(/\/gesperrt/)
  await expect(page.getByLabel('Masterpasswort', { exact: true })).toBeVisible()
})
