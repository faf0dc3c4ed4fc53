import { expect as baseExpect, test, type Browser, type Page } from '@playwright/test'
import QRCode from 'qrcode'
import { ADA, seedLibraryVault, type LibraryVault } from '../support/libraryVault'
import { startFastServer, type RunningServer } from '../support/serverProcess'

// The entry editor as a new user works in it, against the real server and the built page. The
// server takes request bodies up to 16 KiB only, so a large entry is refused by the server itself.
const expect = baseExpect.configure({ timeout: 20_000 })

let server: RunningServer
let vault: LibraryVault

test.beforeAll(async () => {
  test.setTimeout(180_000)
  server = await startFastServer({ max_body_bytes: 16_384 })
  vault = await seedLibraryVault(server)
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
  await expect(rows(page).first()).toBeVisible()
}

async function device(browser: Browser): Promise<Page> {
  const page = await (await browser.newContext()).newPage()
  await signIn(page)
  return page
}

const rows = (page: Page) => page.getByRole('listbox').getByRole('option')
const detail = (page: Page, title: string) => page.getByRole('region', { name: `Eintrag ${title}` })
const editorTitle = (page: Page) => page.getByRole('textbox', { name: 'Titel', exact: true })
const totpFile = (page: Page) => page.getByTestId('totp-file')
const unsavedDialog = (page: Page) => page.getByRole('dialog', { name: 'Ungespeicherte Änderungen' })
const png = (name: string, buffer: Buffer) => ({ name, mimeType: 'image/png', buffer })
const qrPng = (text: string) => QRCode.toBuffer(text, { type: 'png', margin: 4, scale: 8 })

async function newLogin(page: Page): Promise<void> {
  await page.getByRole('button', { name: 'Neu', exact: true }).click()
  const dialog = page.getByRole('dialog', { name: 'Neuer Eintrag' })
  await expect(dialog.getByRole('radio', { name: /Passwort/ })).toHaveAttribute('aria-checked', 'true')
  await dialog.getByRole('button', { name: 'Weiter' }).click()
  await expect(editorTitle(page)).toBeFocused()
}

test('creates a login with a generated password, two websites, three tags and a secret read from a QR image', async ({ page }) => {
  await signIn(page)
  await newLogin(page)
  const password = page.getByLabel('Passwort', { exact: true })
  await expect(password).toHaveValue(/^.{20}$/)
  const generator = page.getByRole('region', { name: 'Passwortgenerator' })
  await generator.getByRole('tab', { name: 'Wortfolge' }).click()
  const candidate = (await generator.getByTestId('generator-candidate').textContent())!
  expect(candidate.split('-')).toHaveLength(6)
  await generator.getByRole('button', { name: 'Passwort übernehmen' }).click()
  await expect(password).toHaveValue(candidate)

  await editorTitle(page).fill('Postfach')
  await page.getByLabel('Benutzername').fill('ada@post.example')
  await page.getByLabel('Website', { exact: true }).fill('https://post.example/login')
  await page.getByRole('button', { name: 'Weitere Website hinzufügen' }).click()
  await page.getByLabel('Website 2').fill('https://webmail.post.example')
  const tags = page.getByRole('combobox', { name: /Tags/ })
  await tags.fill('post')
  await tags.press('Enter')
  await tags.fill('Privat Sachen')
  await tags.press(',')
  await tags.fill('arb')
  await expect(page.getByRole('option', { name: /#arbeit/ })).toBeVisible()
  await tags.press('ArrowDown')
  await tags.press('Enter')
  await expect(page.locator('.tags__chip')).toHaveText(['#post', '#privat-sachen', '#arbeit'])

  await totpFile(page).setInputFiles(png('qr.png', await qrPng('otpauth://totp/Post:ada?secret=JBSWY3DPEHPK3PXP&issuer=Post&digits=8')))
  await expect(page.getByText('Erkannt: SHA1, 8 Stellen, 30 Sekunden')).toBeVisible()

  await page.getByRole('button', { name: /^Speichern/ }).click()
  await expect(page.getByText('„Postfach“ wurde angelegt.')).toBeVisible()
  const shown = detail(page, 'Postfach')
  await expect(shown).toBeVisible()
  await expect(shown.getByText('post.example/login')).toBeVisible()
  await expect(shown.getByText('webmail.post.example')).toBeVisible()

  // Everything arrived on the server: a fresh unlock shows it again.
  await page.reload()
  await page.getByLabel('Masterpasswort', { exact: true }).fill(ADA.password)
  await page.getByRole('button', { name: 'Entsperren' }).click()
  const reloaded = detail(page, 'Postfach')
  await expect(reloaded).toBeVisible({ timeout: 60_000 })
  await expect(reloaded.getByText('ada@post.example')).toBeVisible()
  await expect(reloaded.getByRole('button', { name: 'Einmalcode kopieren' })).toBeEnabled()
  await reloaded.getByRole('button', { name: 'Passwort anzeigen' }).click()
  await expect(reloaded.getByText(candidate)).toBeVisible()
})

test('explains bad input at its field and keeps every value, also when the server refuses the save', async ({ page }) => {
  await signIn(page)
  await newLogin(page)
  const totp = page.getByLabel(/2FA Schlüssel/)
  const cases: [string, { name: string; mimeType: string; buffer: Buffer }][] = [
    ['Im Bild wurde kein QR Code gefunden.', png('leer.png', await QRCode.toBuffer('x', { type: 'png', color: { dark: '#ffffffff', light: '#ffffffff' } }))],
    ['Der QR Code enthält keinen 2FA Schlüssel.', png('web.png', await qrPng('https://post.example/login'))],
    ['Exportcodes von Authenticator Apps werden nicht unterstützt. Nimm den QR Code des Dienstes selbst.', png('export.png', await qrPng('otpauth-migration://offline?data=CjEKCkhlbGxv'))],
    ['Das Bild konnte nicht gelesen werden.', { name: 'kaputt.png', mimeType: 'image/png', buffer: Buffer.from('kein Bild') }],
  ]
  await totp.fill('JBSWY3DPEHPK3PXP')
  for (const [message, file] of cases) {
    await totpFile(page).setInputFiles(file)
    await expect(page.getByText(message)).toBeVisible()
    await expect(totp).toHaveValue('JBSWY3DPEHPK3PXP')
  }

  const longTitle = 'Sehr langer Titel '.repeat(14)
  await editorTitle(page).fill(longTitle)
  await expect(page.getByText('Bitte gib höchstens 200 Zeichen ein.')).toBeVisible()
  await page.getByRole('button', { name: /^Speichern/ }).click()
  await expect(page.getByText('Bitte gib höchstens 200 Zeichen ein.')).toBeVisible()
  await expect(editorTitle(page)).toHaveValue(longTitle)

  // Ten long websites make a body the server does not take.
  await editorTitle(page).fill('Zu groß')
  for (let n = 2; n <= 10; n++) await page.getByRole('button', { name: 'Weitere Website hinzufügen' }).click()
  const website = (n: number) => page.getByLabel(n === 1 ? 'Website' : `Website ${n}`, { exact: true })
  for (let n = 1; n <= 10; n++) await website(n).fill(`https://example.org/${n}/${'a'.repeat(1900)}`)
  await page.getByRole('button', { name: /^Speichern/ }).click()
  await expect(page.getByTestId('editor-error')).toHaveText('Das ist zu groß, um es zu speichern.')
  await expect(editorTitle(page)).toHaveValue('Zu groß')
  await expect(website(10)).toHaveValue(/^https:\/\/example\.org\/10\//)
  await expect(page).toHaveURL(/\/neu\?/)
})

test('asks before unsaved changes are left by a link, by Escape and by closing the page', async ({ page }) => {
  await signIn(page)
  await page.goto(`${server.baseUrl}/alle/${vault.ids.github}`)
  await page.getByLabel('Masterpasswort', { exact: true }).fill(ADA.password)
  await page.getByRole('button', { name: 'Entsperren' }).click()
  await detail(page, 'GitHub').getByRole('link', { name: 'Bearbeiten' }).click()
  await page.getByLabel('Benutzername').fill('ada@neu.example')

  await page.getByRole('navigation').getByRole('link', { name: /Favoriten/ }).click()
  await expect(unsavedDialog(page)).toBeVisible()
  await unsavedDialog(page).getByRole('button', { name: 'Weiter bearbeiten' }).click()
  await expect(page).toHaveURL(/\/bearbeiten$/)
  await expect(page.getByLabel('Benutzername')).toHaveValue('ada@neu.example')

  let question = ''
  page.once('dialog', (dialog) => {
    question = dialog.type()
    void dialog.dismiss()
  })
  await page.close({ runBeforeUnload: true })
  await expect.poll(() => question).toBe('beforeunload')

  await page.keyboard.press('Escape')
  await expect(unsavedDialog(page)).toBeVisible()
  await unsavedDialog(page).getByRole('button', { name: 'Verwerfen' }).click()
  await expect(detail(page, 'GitHub')).toBeVisible()
  await expect(detail(page, 'GitHub').getByText('ada@example.org')).toBeVisible()
})

test('resolves an edit made on two devices both ways', async ({ browser }) => {
  const [first, second] = [await device(browser), await device(browser)]
  const edit = async (page: Page) => {
    await page.goto(`${server.baseUrl}/eintrag/${vault.ids.bank}/bearbeiten`)
    await page.getByLabel('Masterpasswort', { exact: true }).fill(ADA.password)
    await page.getByRole('button', { name: 'Entsperren' }).click()
    await expect(page.getByLabel('Benutzername')).toBeVisible({ timeout: 60_000 })
  }
  const save = (page: Page) => page.getByRole('button', { name: /^Speichern/ }).click()

  for (const [round, resolution] of [
    [1, 'Aktuelle Fassung laden'],
    [2, 'Meine Eingaben als neuen Eintrag speichern'],
  ] as const) {
    await edit(first)
    await edit(second)
    await second.getByLabel('Benutzername').fill(`zweites-geraet-${round}`)
    await save(second)
    await expect(detail(second, 'Sparkasse')).toBeVisible()

    await first.getByLabel('Benutzername').fill(`erstes-geraet-${round}`)
    await save(first)
    const conflict = first.getByTestId('conflict')
    await expect(conflict).toContainText('Dieser Eintrag wurde zwischenzeitlich geändert.')
    await expect(first.getByLabel('Benutzername')).toHaveValue(`erstes-geraet-${round}`)
    await conflict.getByRole('button', { name: resolution }).click()
    if (round === 1) {
      await expect(detail(first, 'Sparkasse').getByText('zweites-geraet-1')).toBeVisible()
    } else {
      const copy = detail(first, 'Sparkasse (Kopie)')
      await expect(copy.getByText('erstes-geraet-2')).toBeVisible()
      await expect(rows(first).filter({ hasText: 'Sparkasse' })).toHaveCount(2)
    }
  }
})
