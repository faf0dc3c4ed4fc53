import { expect as baseExpect, test, type Page } from '@playwright/test'
import { ADA, seedLibraryVault } from '../support/libraryVault'
import { startFastServer, type RunningServer } from '../support/serverProcess'

// A note written in the visual editor as a new user would, saved to the real server, and read
// back after a reload and unlock: the stored Markdown and the formatted view.
const expect = baseExpect.configure({ timeout: 20_000 })

let server: RunningServer

test.beforeAll(async () => {
  test.setTimeout(180_000)
  server = await startFastServer()
  await seedLibraryVault(server)
})
test.afterAll(async () => {
  await server?.stop()
})

test.describe.configure({ mode: 'serial', timeout: 240_000 })

async function signIn(page: Page): Promise<void> {
  await page.goto(`${server.baseUrl}/anmelden`)
  await page.getByLabel('E-Mail').fill(ADA.email)
  await page.getByLabel('Masterpasswort', { exact: true }).fill(ADA.password)
  await page.getByRole('button', { name: 'Anmelden' }).click()
  await expect(page).toHaveURL(/\/alle(\/[0-9a-f-]+)?$/, { timeout: 60_000 })
}

/** Opens the entry editor for a new note with its title. */
async function newNote(page: Page, title: string): Promise<void> {
  await page.getByRole('button', { name: 'Neu', exact: true }).click()
  const dialog = page.getByRole('dialog', { name: 'Neuer Eintrag' })
  await dialog.getByRole('radio', { name: /Notiz/ }).click()
  await dialog.getByRole('button', { name: 'Weiter' }).click()
  await page.getByRole('textbox', { name: 'Titel', exact: true }).fill(title)
}

const noteArea = (page: Page) => page.getByRole('textbox', { name: 'Notiz', exact: true })
const toolbar = (page: Page) => page.getByRole('toolbar', { name: 'Formatierung' })

const STORED = [
  '# Umzug',
  '',
  '- [ ] Kartons packen',
  '- [ ] Strom ummelden',
  '',
  '[Umzugsfirma](https://umzug.example)',
  '',
  '| Raum | Kisten |',
  '| --- | --- |',
  '| Küche | 12 |',
].join('\n')

test('writes a note with a heading, a task list, a link and a table, and finds it the same after reload and unlock', async ({ page }) => {
  await signIn(page)
  await newNote(page, 'Umzug')

  await noteArea(page).click()
  await page.keyboard.type('/h1')
  await expect(page.getByTestId('slash-menu').getByRole('option')).toHaveText(['Überschrift 1'])
  await page.keyboard.press('Enter')
  await page.keyboard.type('Umzug')
  await page.keyboard.press('Enter')

  await toolbar(page).getByRole('button', { name: 'Checkliste' }).click()
  await expect(noteArea(page)).toBeFocused()
  await page.keyboard.type('Kartons packen')
  await page.keyboard.press('Enter')
  await page.keyboard.type('Strom ummelden')
  await page.keyboard.press('Enter')
  await page.keyboard.press('Enter')

  await page.keyboard.type('Umzugsfirma')
  await page.keyboard.press('Shift+Home')
  await toolbar(page).getByRole('button', { name: 'Link' }).click()
  await page.getByRole('textbox', { name: 'Adresse' }).fill('javascript:alert(1)')
  await page.getByRole('button', { name: 'Übernehmen' }).click()
  await expect(page.getByRole('alert').filter({ hasText: 'http, https, mailto oder tel' })).toBeVisible()
  await page.getByRole('textbox', { name: 'Adresse' }).fill('umzug.example')
  await page.getByRole('button', { name: 'Übernehmen' }).click()
  // The editor takes the focus back in the next frame; a key pressed before would go elsewhere and
  // leave the linked text selected for the table to replace.
  await expect(noteArea(page)).toBeFocused()
  await page.keyboard.press('End')
  await page.keyboard.press('Enter')

  await toolbar(page).getByRole('button', { name: 'Tabelle einfügen' }).click()
  await page.getByRole('button', { name: 'Tabelle mit 2 Zeilen und 2 Spalten' }).click()
  await expect(page.getByRole('toolbar', { name: 'Tabellenwerkzeuge' })).toBeVisible()
  await expect(noteArea(page)).toBeFocused()
  for (const [index, text] of ['Raum', 'Kisten', 'Küche', '12'].entries()) {
    if (index > 0) await page.keyboard.press('Tab')
    await page.keyboard.type(text)
  }

  await page.getByRole('button', { name: /^Speichern/ }).click()
  const detail = page.getByRole('region', { name: 'Eintrag Umzug' })
  await expect(detail.getByRole('heading', { level: 1, name: 'Umzug' })).toBeVisible()
  const entryUrl = page.url()

  await page.reload()
  await page.getByLabel('Masterpasswort', { exact: true }).fill(ADA.password)
  await page.getByRole('button', { name: 'Entsperren' }).click()
  await expect(page).toHaveURL(entryUrl, { timeout: 60_000 })
  const view = page.getByTestId('note-view')
  await expect(view.getByRole('heading', { level: 1 })).toHaveText('Umzug')
  await expect(view.getByRole('checkbox')).toHaveCount(2)
  await expect(view.getByRole('checkbox', { name: 'Aufgabe: Kartons packen' })).toBeDisabled()
  await expect(view.getByRole('checkbox', { name: 'Aufgabe: Strom ummelden' })).not.toBeChecked()
  await expect(view.getByRole('link', { name: 'Umzugsfirma' })).toHaveAttribute('href', 'https://umzug.example')
  await expect(view.locator('th')).toHaveText(['Raum', 'Kisten'])
  await expect(view.locator('td')).toHaveText(['Küche', '12'])

  // The stored text, seen in the Markdown mode; opening and switching modes is no change.
  await page.getByRole('link', { name: 'Notiz bearbeiten' }).click()
  await page.getByRole('button', { name: 'Markdown', exact: true }).click()
  await expect(page.getByRole('textbox', { name: 'Markdown Quelltext' })).toHaveValue(STORED)
  await page.getByRole('button', { name: 'Visuell', exact: true }).click()
  await page.keyboard.press('Escape')
  await expect(page.getByRole('dialog', { name: 'Ungespeicherte Änderungen' })).toHaveCount(0)
})

// Long enough that the editor opens it in two steps (its leading part first, then the whole).
const LONG = Array.from({ length: 150 }, (_, i) => `## Teil ${i}\n\nAbsatz ${i} mit **fett** und einem längeren Text, der die Zeile füllt.`).join('\n\n')

test('opens a long note whole and saves the keystrokes typed right before saving with the keyboard', async ({ page }) => {
  await signIn(page)
  await newNote(page, 'Langer Zettel')
  await page.getByRole('button', { name: 'Markdown', exact: true }).click()
  await page.getByRole('textbox', { name: 'Markdown Quelltext' }).fill(LONG)
  await page.getByRole('button', { name: /^Speichern/ }).click()
  const detail = page.getByRole('region', { name: 'Eintrag Langer Zettel' })
  await expect(detail.getByRole('heading', { name: 'Langer Zettel', exact: true })).toBeVisible()

  await page.getByRole('link', { name: 'Notiz bearbeiten' }).click()
  const last = noteArea(page).getByText('Absatz 149 mit')
  await last.click()
  await page.keyboard.press('End')
  await page.keyboard.type(' Ende')
  // Saved with the shortcut at once: no pause, the text keeps the focus.
  await page.keyboard.press('Control+s')
  await expect(detail.getByRole('heading', { name: 'Langer Zettel', exact: true })).toBeVisible()

  await page.getByRole('link', { name: 'Notiz bearbeiten' }).click()
  await page.getByRole('button', { name: 'Markdown', exact: true }).click()
  await expect(page.getByRole('textbox', { name: 'Markdown Quelltext' })).toHaveValue(`${LONG} Ende`)
})
