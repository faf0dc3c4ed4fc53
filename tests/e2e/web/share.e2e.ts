import { expect as baseExpect, test, type Browser, type BrowserContext, type Page } from '@playwright/test'
import { ADA, BEN, seedLibraryVault, type LibraryVault } from '../support/libraryVault'
import { INVITATION_LINK, readOutbox, waitForMail } from '../support/outbox'
import { startFastServer, type RunningServer } from '../support/serverProcess'

// Sharing as people do it: Ada shares her "Familie" with Ben, who has an account, and with Dora,
// who has none yet, each in a browser context of their own against the real server. The cases
// build on each other and run in order.
const expect = baseExpect.configure({ timeout: 30_000 })
test.describe.configure({ mode: 'serial', timeout: 420_000 })

type Device = Awaited<ReturnType<typeof import('@/core/testing/deviceTestBed')['createServerDevice']>>

let server: RunningServer
let vault: LibraryVault
let benDevice: Device
let adaDevice: Device
let bensCollection: string
const contexts: BrowserContext[] = []
let ada: Page
let ben: Page
const DORA = { name: 'Dora Diaz', email: 'dora@example.org', password: 'Doras langes Masterpasswort' }

async function openPage(browser: Browser): Promise<Page> {
  const context = await browser.newContext()
  contexts.push(context)
  return context.newPage()
}

/** Signs in through the form, starting at `path`; the page goes on to `path` afterwards. */
async function signIn(page: Page, account: { email: string; password: string }, path = '/alle'): Promise<void> {
  await page.goto(`${server.baseUrl}${path}`)
  await page.getByLabel('E-Mail').fill(account.email)
  await page.getByLabel('Masterpasswort', { exact: true }).fill(account.password)
  await page.getByRole('button', { name: 'Anmelden' }).click()
  await expect(page.getByTestId('sync-state')).toBeVisible({ timeout: 60_000 })
}

const dialog = (page: Page) => page.getByRole('dialog', { name: /teilen/ })
const member = (page: Page, email: string) => dialog(page).locator(`[data-testid=share-member][data-user="${email}"]`)
const suggestions = (page: Page) => dialog(page).locator('[role=listbox][aria-label="Name oder E-Mail-Adresse"]')
const keyCode = (page: Page) => dialog(page).getByTestId('key-check').getByTestId('key-code')

async function openShare(page: Page, collection: string): Promise<void> {
  await page.getByRole('navigation').getByRole('link', { name: new RegExp(`^${collection}`) }).hover()
  await page.getByRole('complementary').getByRole('button', { name: `Aktionen für ${collection}` }).click()
  await page.getByRole('menuitem', { name: 'Teilen …' }).click()
  await expect(dialog(page)).toBeVisible()
}

test.beforeAll(async ({ browser }) => {
  test.setTimeout(240_000)
  server = await startFastServer()
  vault = await seedLibraryVault(server)
  const { createServerDevice } = await import('@/core/testing/deviceTestBed')
  benDevice = await createServerDevice(server.baseUrl)
  await benDevice.session.login(BEN.email, BEN.password, 'Ben node')
  bensCollection = (await benDevice.vault.createCollection('Bens Notizen', '#2F8A5B')).id
  adaDevice = await createServerDevice(server.baseUrl)
  await adaDevice.session.login(ADA.email, ADA.password, 'Ada node')
  ada = await openPage(browser)
  ben = await openPage(browser)
})
test.afterAll(async () => {
  for (const context of contexts) await context.close()
  await server?.stop()
})

test('shares with a known person picked by keyboard, compares codes on both sides, and a role change reaches the other side', async ({ browser }) => {
  // The dialog's own address, before signing in: the sign-in leads back to it.
  await signIn(ada, ADA, `/collection/${vault.familyId}/teilen`)
  await expect(dialog(ada)).toBeVisible()
  await expect(dialog(ada)).toContainText('Collection „Familie“ teilen')
  await expect(member(ada, ADA.email)).toContainText('Ada (du)')
  await expect(member(ada, ADA.email)).toContainText('Dein Gerät')
  // The only owner sees their own role as text, with the hint.
  await expect(member(ada, ADA.email)).toContainText('Besitzer')
  await expect(dialog(ada)).toContainText('Bestimme eine weitere Person zum Besitzer')

  const input = dialog(ada).getByRole('combobox', { name: 'Name oder E-Mail-Adresse' })
  await input.fill('B')
  await expect(suggestions(ada)).toBeHidden()
  await input.fill('Be')
  await expect(suggestions(ada).getByRole('option')).toHaveText([/Ben/])
  await input.press('ArrowDown')
  await expect(suggestions(ada).getByRole('option', { name: /Ben/ })).toHaveAttribute('aria-selected', 'true')
  await input.press('Enter')
  await expect(input).toHaveValue('Ben')
  await expect(suggestions(ada)).toBeHidden()
  await input.press('Enter')
  await expect(ada.getByText('Ben wurde hinzugefügt.')).toBeVisible()
  await expect(input).toHaveValue('')

  // Ben's key-check panel opens by itself; his row is a warning until the codes are compared.
  await expect(member(ada, BEN.email)).toContainText('Prüfcode noch nicht bestätigt')
  await expect(member(ada, BEN.email)).toHaveClass(/member--warning/)
  await expect(dialog(ada).getByTestId('key-check')).toContainText('Prüfcode mit Ben vergleichen')
  const adaSees = (await keyCode(ada).innerText()).replace(/\s+/g, ' ').trim()
  expect(adaSees).toMatch(/^\d{3} \d{3} \d{3} \d{3}$/)

  // Ben reads his own code in a collection he owns.
  await signIn(ben, BEN, `/collection/${bensCollection}/teilen`)
  await expect(dialog(ben)).toBeVisible()
  await member(ben, BEN.email).getByRole('button', { name: /Ben \(du\)/ }).click()
  await expect(dialog(ben).getByTestId('key-check')).toContainText('Dein Prüfcode')
  expect((await keyCode(ben).innerText()).replace(/\s+/g, ' ').trim()).toBe(adaSees)
  await dialog(ben).getByRole('button', { name: 'Fertig' }).click()

  await dialog(ada).getByRole('button', { name: 'Code stimmt überein' }).click()
  await expect(member(ada, BEN.email)).toContainText('Prüfcode bestätigt')
  await expect(member(ada, BEN.email)).not.toHaveClass(/member--warning/)

  // As a reader Ben sees the entry but cannot change it.
  await ben.getByRole('navigation').getByRole('link', { name: /^Familie/ }).click()
  await expect(ben.getByRole('region', { name: 'Eintrag Router Zuhause' })).toBeVisible()
  await expect(ben.getByRole('region', { name: 'Eintrag Router Zuhause' }).getByRole('link', { name: 'Bearbeiten' })).toHaveCount(0)

  await member(ada, BEN.email).getByRole('button', { name: 'Rolle von Ben' }).click()
  await ada.getByRole('menuitemradio', { name: /^Bearbeiten/ }).click()
  await expect(member(ada, BEN.email).getByRole('button', { name: 'Rolle von Ben' })).toContainText('Bearbeiten')

  // Ben's next start (a fresh sign-in) brings the new role: now he may edit.
  ben = await openPage(browser)
  await signIn(ben, BEN, `/collection/${vault.familyId}`)
  await expect(ben.getByRole('region', { name: 'Eintrag Router Zuhause' }).getByRole('link', { name: 'Bearbeiten' })).toBeVisible()
  await benDevice.vault.syncNow()
})

test('invites an address without account, resends and withdraws, and a third person joins from the mailed link', async ({ browser }) => {
  const input = dialog(ada).getByRole('combobox', { name: 'Name oder E-Mail-Adresse' })
  await input.fill('carla@example.org')
  await input.press('Enter')
  await expect(dialog(ada).getByTestId('share-invite-mode')).toContainText('carla@example.org hat noch kein Konto')
  await expect(dialog(ada).getByTestId('share-invite-mode')).toContainText('als Lesen')
  await expect(dialog(ada).getByTestId('share-invite-mode')).toContainText('7 Tage')
  await dialog(ada).getByRole('button', { name: 'Einladen' }).click()
  await expect(dialog(ada).getByTestId('share-notice')).toHaveText('Einladung an carla@example.org gesendet.')
  await expect(input).toHaveValue('')
  const carla = dialog(ada).locator('[data-testid=share-invitation][data-email="carla@example.org"]')
  await expect(carla).toContainText('Einladung gültig bis')
  await waitForMail(server.dataDir, 'carla@example.org', INVITATION_LINK)

  await carla.getByRole('button', { name: 'Einladung an carla@example.org erneut senden' }).click()
  await expect(ada.getByText('Einladung erneut gesendet.')).toBeVisible()
  await expect.poll(() => readOutbox(server.dataDir).filter((mail) => mail.to === 'carla@example.org').length).toBe(2)
  await carla.getByRole('button', { name: 'Einladung zurückziehen: carla@example.org' }).click()
  await expect(carla).toHaveCount(0)

  // Own address and members are caught before anything is sent.
  await input.fill('ADA@example.org')
  await input.press('Enter')
  await expect(dialog(ada).getByTestId('share-error')).toHaveText('Du bist bereits Mitglied.')
  await input.fill('ben@example.org')
  await input.press('Enter')
  await expect(dialog(ada).getByTestId('share-error')).toHaveText('Ben ist bereits Mitglied dieser Collection.')

  await input.fill(DORA.email)
  await input.press('Enter')
  await dialog(ada).getByRole('button', { name: 'Einladen' }).click()
  await expect(dialog(ada).getByTestId('share-notice')).toHaveText(`Einladung an ${DORA.email} gesendet.`)
  const { match } = await waitForMail(server.dataDir, DORA.email, INVITATION_LINK)

  const dora = await openPage(browser)
  await dora.goto(`${server.baseUrl}${new URL(match[1]!).pathname}`)
  await dora.getByTestId('invitation-name').fill(DORA.name)
  await dora.getByTestId('master-password').fill(DORA.password)
  await dora.getByTestId('master-password-repeat').fill(DORA.password)
  await dora.getByTestId('invitation-to-step2').click()
  await dora.getByTestId('recovery-confirm').check({ timeout: 60_000 })
  await dora.getByTestId('recovery-finish').click()
  await expect(dora).toHaveURL(/\/alle$/, { timeout: 60_000 })

  // Ada's client hands Dora the key on its next sync; Dora then reads the collection.
  // The dialog asks the server for the members whenever it opens.
  await expect(async () => {
    await dialog(ada).getByRole('button', { name: 'Fertig' }).click()
    await openShare(ada, 'Familie')
    await expect(member(ada, DORA.email)).toContainText('Prüfcode noch nicht bestätigt', { timeout: 3_000 })
  }).toPass({ timeout: 120_000 })
  const doraAgain = await openPage(browser)
  await signIn(doraAgain, DORA, `/collection/${vault.familyId}`)
  await expect(doraAgain.getByRole('region', { name: 'Eintrag Router Zuhause' })).toBeVisible()
})

test('a key the server swapped shows as changed and blocks the renewal; removing the person lifts it, and the renewal locks the removed member out', async () => {
  const benKeyBefore = benDevice.services.keyRing.collectionKey(vault.familyId)
  expect(benKeyBefore).toBeDefined()
  const oldKey = new Uint8Array(benKeyBefore!.key)

  // From here the server hands out another public key for Ben (a valid key that is not his).
  const forged = Buffer.from(Array.from({ length: 32 }, (_, index) => (index * 7 + 3) % 256)).toString('base64url')
  const swap = (body: unknown): unknown => JSON.parse(JSON.stringify(body), (key, value) => (value && typeof value === 'object' && value.email === BEN.email && typeof value.public_key === 'string' ? { ...value, public_key: forged } : value))
  const rotations: string[] = []
  await ada.route(/\/api\/v1\/(sync|collections\/[^/]+)(\?.*)?$/, async (route) => {
    const response = await route.fetch()
    const body = await response.json().catch(() => null)
    await route.fulfill({ response, json: body === null ? undefined : swap(body) })
  })
  ada.on('request', (request) => {
    if (request.url().includes('/rotate-key')) rotations.push(request.url())
  })

  // Removing Dora fetches the collection afresh: the swapped key arrives with it.
  await member(ada, DORA.email).getByRole('button', { name: 'Dora Diaz entfernen' }).click()
  const confirm = ada.getByRole('dialog', { name: 'Dora Diaz aus „Familie“ entfernen?' })
  await confirm.getByRole('button', { name: 'Entfernen' }).click()
  await expect(ada.getByText('Dora Diaz wurde entfernt.')).toBeVisible()
  await expect(member(ada, DORA.email)).toHaveCount(0)
  await expect(member(ada, BEN.email)).toContainText('Der Schlüssel von Ben hat sich geändert.')
  await expect(member(ada, BEN.email)).toHaveClass(/member--warning/)
  const rotation = dialog(ada).getByTestId('share-rotation')
  await expect(rotation).toContainText('Dora Diaz hat keinen Zugriff mehr.')
  await expect(rotation).toContainText('Der Schlüssel von Ben hat sich geändert.')
  await expect(rotation.getByRole('button', { name: 'Schlüssel erneuern' })).toBeDisabled()
  expect(rotations).toEqual([])

  // The code no longer matches: Ada removes Ben.
  await member(ada, BEN.email).getByRole('button', { name: /^Ben Der Schlüssel/ }).click()
  const panel = dialog(ada).getByTestId('key-check')
  await expect(panel).toContainText('Vergleiche den Prüfcode erneut')
  await panel.getByRole('button', { name: 'Stimmt nicht überein' }).click()
  await expect(panel).toContainText('Der Code stimmt nicht überein.')
  await panel.getByRole('button', { name: 'Person entfernen' }).click()
  await ada.getByRole('dialog', { name: 'Ben aus „Familie“ entfernen?' }).getByRole('button', { name: 'Entfernen' }).click()
  await expect(member(ada, BEN.email)).toHaveCount(0)
  await ada.unroute(/\/api\/v1\/(sync|collections\/[^/]+)(\?.*)?$/)

  await expect(rotation.getByRole('button', { name: 'Schlüssel erneuern' })).toBeEnabled()
  await rotation.getByRole('button', { name: 'Schlüssel erneuern' }).click()
  await expect(ada.getByText('Schlüssel erneuert.')).toBeVisible({ timeout: 60_000 })
  await expect(rotation).toHaveCount(0)
  expect(rotations).toHaveLength(1)

  // An entry written after the renewal: Ada's key opens it, Ben's old key does not.
  await adaDevice.vault.syncNow()
  const written = await adaDevice.vault.createItem(vault.familyId, { type: 'password', title: 'Neuer Router', password: 'Nach-der-Erneuerung-2026' })
  const stored = await adaDevice.services.api.getItem(written.id)
  const { openEnvelope } = await import('@/vault/crypto/envelope')
  const { envelopeLabels } = await import('@/vault/crypto/labels')
  const label = envelopeLabels.item(written.id, vault.familyId)
  expect(() => openEnvelope(oldKey, stored.encrypted_payload, label)).toThrow()
  expect(openEnvelope(adaDevice.services.keyRing.collectionKey(vault.familyId)!.key, stored.encrypted_payload, label).length).toBeGreaterThan(0)
  expect(adaDevice.services.keyRing.collectionKey(vault.familyId)!.version).toBeGreaterThan(benKeyBefore!.version)
})
