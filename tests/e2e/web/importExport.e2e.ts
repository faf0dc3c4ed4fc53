import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { expect as baseExpect, test, type Browser, type Page } from '@playwright/test'
import Papa from 'papaparse'
import { keepassSample } from '../../../app/settings/importExport/testing/keepassSample'
import { largeCsv, mixedCsvRows, semicolonCsv } from '../support/importFiles'
import { createFirstAdministrator } from '../support/pageAccounts'
import { startFastServer, type RunningServer } from '../support/serverProcess'

// Import and export against the real server: Ada imports a mixed CSV and a KeePass file, exports
// them encrypted and as CSV; Bea, on a second server, imports the encrypted file and her CSV export
// must equal Ada's field by field.
const expect = baseExpect.configure({ timeout: 30_000 })
const ADA = { name: 'Ada', email: 'ada@example.org', password: 'Adas langes Masterpasswort' }
const BEA = { name: 'Bea', email: 'bea@example.org', password: 'Beas langes Masterpasswort' }
const FILE_PASSWORD = 'Ein Export-Passwort, lang genug 2026'

let adaServer: RunningServer
let beaServer: RunningServer
const files = mkdtempSync(join(tmpdir(), 'import-export-'))
const exported: { json?: string; csv?: string } = {}

test.beforeAll(async () => {
  test.setTimeout(120_000)
  adaServer = await startFastServer()
  beaServer = await startFastServer()
  await createFirstAdministrator(adaServer.baseUrl, ADA)
  await createFirstAdministrator(beaServer.baseUrl, BEA)
})
test.afterAll(async () => {
  await adaServer?.stop()
  await beaServer?.stop()
})

test.describe.configure({ mode: 'serial', timeout: 240_000 })

async function openImportExport(page: Page, baseUrl: string, who: typeof ADA): Promise<void> {
  await page.goto(`${baseUrl}/anmelden`)
  await page.getByLabel('E-Mail').fill(who.email)
  await page.getByLabel('Masterpasswort', { exact: true }).fill(who.password)
  await page.getByRole('button', { name: 'Anmelden' }).click()
  await expect(page).toHaveURL(/\/alle/, { timeout: 60_000 })
  await page.getByRole('link', { name: 'Einstellungen', exact: true }).click()
  await page.getByRole('tab', { name: 'Import und Export', exact: true }).click()
  await expect(page.getByRole('heading', { level: 2, name: 'Importieren' })).toBeVisible()
}

const choose = (page: Page, name: string, text: string | Buffer) =>
  page.getByTestId('import-file').setInputFiles({ name, mimeType: 'application/octet-stream', buffer: Buffer.isBuffer(text) ? text : Buffer.from(text, 'utf8') })

async function dropFile(page: Page, name: string, text: string): Promise<void> {
  const dataTransfer = await page.evaluateHandle(
    ({ name, text }) => {
      const transfer = new DataTransfer()
      transfer.items.add(new File([text], name, { type: 'text/csv' }))
      return transfer
    },
    { name, text },
  )
  await page.getByTestId('import-drop-zone').dispatchEvent('drop', { dataTransfer })
}

async function importAll(page: Page, count: number): Promise<void> {
  await page.getByTestId('import-start').click()
  await expect(page.getByTestId('import-progress')).toContainText(`Fertig: ${count} Einträge importiert.`, { timeout: 120_000 })
}

async function download(page: Page, name: string): Promise<string> {
  const waiting = page.waitForEvent('download')
  await page.getByTestId('export-start').click()
  const file = await waiting
  const path = join(files, name)
  await file.saveAs(path)
  return readFileSync(path, 'utf8')
}

const csvRows = (text: string) =>
  Papa.parse<Record<string, string>>(text.replace(/^\uFEFF/, ''), { header: true, skipEmptyLines: 'greedy' })
    .data.map((row) => JSON.stringify(row))
    .sort()

async function signedInPage(browser: Browser) {
  const context = await browser.newContext({ locale: 'de-DE', acceptDownloads: true })
  return { page: await context.newPage(), close: () => context.close() }
}

test('a 50-entry CSV of mixed quality: preview, skipped list with reasons, created entries, then duplicates through the drop zone', async ({ page }) => {
  await openImportExport(page, adaServer.baseUrl, ADA)
  const csv = semicolonCsv(mixedCsvRows())
  await choose(page, 'alt-export.csv', csv)
  await expect(page.getByTestId('import-format')).toHaveText('CSV')
  await expect(page.getByTestId('import-summary')).toHaveText('42 werden angelegt · 8 übersprungen · 0 Duplikate')
  await expect(page.getByTestId('import-preview-row')).toHaveCount(20)
  const first = page.getByTestId('import-preview-row').first()
  await expect(first).toContainText('Konto 01')
  await expect(first).toContainText('https://site01.example')
  await expect(first).toContainText('Wird angelegt')
  const skipped = page.getByTestId('import-skipped-row')
  await expect(skipped).toHaveCount(8)
  await expect(skipped.nth(0)).toHaveText('Zeile 41: (ohne Titel) Der Titel fehlt.')
  await expect(skipped.nth(4)).toContainText('Der Titel ist länger als 200 Zeichen.')
  await expect(skipped.nth(5)).toHaveText('Zeile 46: Langes Passwort Das Passwort ist länger als 1000 Zeichen.')
  await expect(skipped.nth(6)).toHaveText('Zeile 47: Lange Notiz Die Notiz ist länger als 100.000 Zeichen.')
  await expect(skipped.nth(7)).toHaveText('Zeile 48: Kaputter Code Der Einmalcode lässt sich nicht lesen.')
  await expect(page.getByLabel('Ziel-Collection')).toHaveValue(/.+/)
  await importAll(page, 42)

  // The same file again, dropped: everything created before is now a duplicate and skipped.
  await page.getByTestId('import-reset').click()
  await dropFile(page, 'alt-export.csv', csv)
  await expect(page.getByTestId('import-summary')).toHaveText('0 werden angelegt · 8 übersprungen · 42 Duplikate')
  await expect(page.getByTestId('import-start')).toBeDisabled()
  await page.getByTestId('import-include-duplicates').check()
  await expect(page.getByTestId('import-start')).toHaveText('Importieren (42)')
  await page.getByTestId('import-include-duplicates').uncheck()
})

test('a KeePass XML with groups: groups become collections, the recycle bin stays out', async ({ page }) => {
  await openImportExport(page, adaServer.baseUrl, ADA)
  await choose(page, 'keepass.xml', keepassSample)
  await expect(page.getByTestId('import-format')).toHaveText('KeePass-XML')
  await expect(page.getByTestId('import-summary')).toHaveText('2 werden angelegt · 1 übersprungen · 0 Duplikate')
  await page.getByTestId('import-groups-collections').check()
  await expect(page.getByTestId('import-preview-row').nth(1)).toContainText('Internet / Shops')
  await expect(page.getByTestId('import-preview')).not.toContainText('Deleted')
  await importAll(page, 2)
  await expect(page.getByLabel('Was exportieren?').locator('option', { hasText: 'Internet / Shops' })).toHaveCount(1)
})

test('files that cannot be read get a clear message and create nothing', async ({ page }) => {
  await openImportExport(page, adaServer.baseUrl, ADA)
  const big = join(files, 'riesig.csv')
  writeFileSync(big, Buffer.alloc(50 * 1024 * 1024, 0x61))
  const cases: [string, () => Promise<void>, string][] = [
    ['empty', () => choose(page, 'leer.csv', ''), 'Die Datei ist leer.'],
    ['binary', () => choose(page, 'bild.png', Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0xff])), 'Die Datei ist keine Textdatei'],
    ['headerless', () => choose(page, 'ohne-kopf.csv', 'Bank;ada;geheim\nMail;bob;pw\n'), 'Die CSV-Datei hat keine Kopfzeile'],
    ['malformed XML', () => choose(page, 'kaputt.xml', '<KeePassFile><Root><Group><Entry>'), 'Die XML-Datei ist beschädigt'],
    ['50 MB', () => page.getByTestId('import-file').setInputFiles(big), 'Die Datei ist 50,0 MB groß. Gelesen werden Dateien bis 20 MB.'],
  ]
  for (const [, chooseFile, message] of cases) {
    await chooseFile()
    await expect(page.getByTestId('import-failure')).toContainText(message)
    await expect(page.getByTestId('import-summary')).toHaveCount(0)
    await expect(page.getByTestId('import-start')).toHaveCount(0)
  }
})

test('export asks for the master password again: encrypted, and CSV only after the warning is acknowledged', async ({ browser }) => {
  const { page, close } = await signedInPage(browser)
  await openImportExport(page, adaServer.baseUrl, ADA)
  await page.getByTestId('master-password').fill(FILE_PASSWORD)
  await page.getByTestId('master-password-repeat').fill(FILE_PASSWORD)
  await page.getByTestId('export-master-password').fill('falsch')
  await page.getByTestId('export-start').click()
  await expect(page.getByTestId('export-card')).toContainText('Das Masterpasswort ist falsch.')
  await page.getByTestId('export-master-password').fill(ADA.password)
  exported.json = await download(page, 'ada.json')
  expect(JSON.parse(exported.json)).toMatchObject({ format: 'coffermaster-export', version: 1, kdf: { algorithm: 'argon2id13' } })
  expect(exported.json).not.toContain('Konto 01')

  await page.getByTestId('export-kind-csv').check()
  await expect(page.getByTestId('export-csv-warning')).toContainText('Jeder kann diese Datei lesen.')
  await page.getByTestId('export-master-password').fill(ADA.password)
  await page.getByTestId('export-start').click()
  await expect(page.getByTestId('export-card')).toContainText('Bitte bestätige zuerst')
  await page.getByTestId('export-csv-readable').check()
  await page.getByTestId('export-master-password').fill(ADA.password)
  exported.csv = await download(page, 'ada.csv')
  expect(csvRows(exported.csv)).toHaveLength(44)
  await close()
})

test('the encrypted export imported into a second account gives the same entries, field by field', async ({ browser }) => {
  const { page, close } = await signedInPage(browser)
  await openImportExport(page, beaServer.baseUrl, BEA)
  await choose(page, 'ada.json', exported.json!)
  await expect(page.getByTestId('import-format')).toHaveText('Coffermaster-Export (verschlüsselt)')
  await page.getByTestId('import-export-password').fill('nicht das Passwort')
  await page.getByTestId('import-open').click()
  await expect(page.getByTestId('import-failure')).toHaveText('Das Passwort der Exportdatei ist falsch.')
  await expect(page.getByTestId('import-summary')).toHaveCount(0)
  await page.getByTestId('import-export-password').fill(FILE_PASSWORD)
  await page.getByTestId('import-open').click()
  await expect(page.getByTestId('import-summary')).toHaveText('44 werden angelegt · 0 übersprungen · 0 Duplikate')
  await expect(page.getByTestId('import-groups-collections')).toBeChecked()
  await importAll(page, 44)

  await page.getByTestId('export-kind-csv').check()
  await page.getByTestId('export-csv-readable').check()
  await page.getByTestId('export-master-password').fill(BEA.password)
  const beaCsv = await download(page, 'bea.csv')
  expect(csvRows(beaCsv)).toEqual(csvRows(exported.csv!))
  await close()
})

test('leaving the tab stops a running import between entries, and what was imported stays', async ({ browser }) => {
  const CARL = { name: 'Carl', email: 'carl@example.org', password: 'Carls langes Masterpasswort' }
  const server = await startFastServer()
  try {
    const { api } = await createFirstAdministrator(server.baseUrl, CARL)
    const { page, close } = await signedInPage(browser)
    await openImportExport(page, server.baseUrl, CARL)
    await choose(page, 'gross.csv', largeCsv(1_000))
    await expect(page.getByTestId('import-summary')).toHaveText('1.000 werden angelegt · 0 übersprungen · 0 Duplikate')

    // The server answers the first entries at once and holds every later one until the tab is
    // left, so the import is surely still running then, however fast this machine is.
    const ANSWERED_AT_ONCE = 40
    let created = 0
    let firstHeld!: () => void
    const someHeld = new Promise<void>((resolve) => (firstHeld = resolve))
    let release!: () => void
    const tabLeft = new Promise<void>((resolve) => (release = resolve))
    await page.route(/\/api\/v1\/collections\/[^/]+\/items$/, async (route) => {
      if (route.request().method() === 'POST' && ++created > ANSWERED_AT_ONCE) {
        firstHeld()
        await tabLeft
      }
      await route.continue()
    })
    await page.getByTestId('import-start').click()
    await someHeld
    await expect(page.getByTestId('import-progress')).toContainText(/[1-9]\d* von 1\.000 importiert/)
    await page.getByRole('tab', { name: 'Konto', exact: true }).click()
    release()

    // Settled once the count stays the same for a second; an import that went on would reach 1.000.
    const allCount = page.getByRole('link', { name: /^Alle Einträge/ }).locator('.sidebar-nav__count')
    let last = ''
    await expect.poll(async () => [last, (last = await allCount.innerText())][0] === last, { intervals: [1_000], timeout: 120_000 }).toBe(true)
    const shown = Number(last.replace('.', ''))
    expect(shown).toBeGreaterThan(ANSWERED_AT_ONCE)
    expect(shown).toBeLessThan(100)
    const stored = (await api.sync(0)).items.filter((item) => !item.deleted)
    expect(stored).toHaveLength(shown)
    await close()
  } finally {
    await server.stop()
  }
})
