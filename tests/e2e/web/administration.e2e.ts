import { expect as baseExpect, test, type Page } from '@playwright/test'
import '../support/pageAccounts'
import { INVITATION_LINK, waitForMail } from '../support/outbox'
import { signIn as signInByApi } from '../support/pageAccounts'
import { startFastServer, type RunningServer } from '../support/serverProcess'

// The administrator's side of the settings against the real server: Ada administers Ben, Cleo and a
// pending invitation. Ben owns a shared collection that Ada is a member of. The cases run in order.
const expect = baseExpect.configure({ timeout: 30_000 })
const ADA = { name: 'Ada', email: 'ada@example.org', password: 'Adas langes Masterpasswort' }
const BEN = { name: 'Ben', email: 'ben@example.org', password: 'Bens eigenes Masterpasswort' }
const CLEO = { name: 'Cleo', email: 'cleo@example.org', password: 'Cleos eigenes Masterpasswort' }
const DORA = 'dora@example.org'

type Device = Awaited<ReturnType<typeof storeDevice>>

let server: RunningServer
let ada: Device
let bensProjectId: string

async function storeDevice(baseUrl: string) {
  const { createServerDevice } = await import('@/core/testing/deviceTestBed')
  return createServerDevice(baseUrl)
}

/** A person invited into `collectionId` by Ada, who joins through the mailed link. */
async function join(collectionId: string, person: typeof BEN): Promise<Device> {
  const invitation = await ada.sharing.invite(collectionId, person.email, 'editor', person.name)
  if (invitation.kind !== 'invited') throw new Error(`${person.name} was not invited: ${invitation.kind}`)
  const { match } = await waitForMail(server.dataDir, person.email, INVITATION_LINK)
  const device = await storeDevice(server.baseUrl)
  await (await device.session.prepareInvitation(match[2]!, { name: person.name, password: person.password, deviceName: 'Seed' })).submit()
  await ada.vault.syncNow()
  await device.vault.syncNow()
  return device
}

test.beforeAll(async () => {
  test.setTimeout(180_000)
  server = await startFastServer({ clients: { web: { latest_version: '2.1.0', min_version: '2.0.0' } }, release_notes_url: 'https://notes.example.org/2.1.0' })
  ada = await storeDevice(server.baseUrl)
  await (await ada.session.prepareSetup({ ...ADA, deviceName: 'Seed' })).submit()
  await ada.vault.syncNow()
  const team = await ada.vault.createCollection('Team', '#1D4ED8')
  const ben = await join(team.id, BEN)
  await join(team.id, CLEO)

  const project = await ben.vault.createCollection('Bens Projekt', '#0E6E6A')
  const adaAsMember = await ben.sharing.lookupUser(ADA.email)
  if (!adaAsMember) throw new Error('Ada is unknown to the server')
  await ben.sharing.addMember(project.id, adaAsMember, 'editor')
  await ada.vault.syncNow()
  bensProjectId = project.id

  const pending = await ada.sharing.invite(team.id, DORA, 'reader')
  if (pending.kind !== 'invited') throw new Error('Dora was not invited')
})
test.afterAll(async () => {
  await server?.stop()
})

test.describe.configure({ mode: 'serial', timeout: 180_000 })

async function signIn(page: Page, person: { email: string; password: string }): Promise<void> {
  await page.goto(`${server.baseUrl}/anmelden`)
  await page.getByLabel('E-Mail').fill(person.email)
  await page.getByLabel('Masterpasswort', { exact: true }).fill(person.password)
  await page.getByRole('button', { name: 'Anmelden' }).click()
  await expect(page).toHaveURL(/\/alle/, { timeout: 60_000 })
}

/** Moves within the page (a reload would lock the vault): the settings link, then the tab. */
async function openTab(page: Page, tab: string): Promise<void> {
  if (!new URL(page.url()).pathname.startsWith('/einstellungen/')) await page.getByRole('link', { name: 'Einstellungen', exact: true }).click()
  await page.getByRole('tab', { name: tab, exact: true }).click()
}

const adminView = () => ada.services.api.listAdminUsers()

test('the administrator makes Cleo an administrator, as the server then knows', async ({ page }) => {
  await signIn(page, ADA)
  await openTab(page, 'Konten Admin')
  await expect(page.getByTestId(`user-row-${CLEO.email}`)).toBeVisible()
  await page.getByLabel('Rolle von Cleo').selectOption('admin')
  await expect.poll(async () => (await adminView()).users.find((user) => user.email === CLEO.email)?.role).toBe('admin')
  await expect(page.getByLabel('Rolle von Cleo')).toHaveValue('admin')
})

test('a pending invitation is withdrawn from its row', async ({ page }) => {
  await signIn(page, ADA)
  await openTab(page, 'Konten Admin')
  const row = page.getByTestId(`invitation-row-${DORA}`)
  await expect(row).toBeVisible()
  await row.getByRole('button', { name: `Aktionen für ${DORA}` }).click()
  await page.getByRole('menuitem', { name: 'Einladung zurückziehen' }).click()
  await expect(row).toHaveCount(0)
  await expect.poll(async () => (await adminView()).invitations.filter((invitation) => invitation.email === DORA && invitation.status === 'pending').length).toBe(0)
})

test('deleting Ben hands his shared collection to Ada, whose page renews its key', async ({ page }) => {
  const before = await ada.services.api.getCollection(bensProjectId)
  expect(before.my_role).toBe('editor')

  await signIn(page, ADA)
  await openTab(page, 'Konten Admin')
  await page.getByTestId(`user-row-${BEN.email}`).getByRole('button', { name: 'Aktionen für Ben' }).click()
  await page.getByRole('menuitem', { name: 'Konto löschen' }).click()
  const dialog = page.getByTestId('account-deletion')
  await expect(dialog).toBeVisible()
  const successor = dialog.getByRole('combobox', { name: 'Neuer Besitzer für Bens Projekt' })
  await successor.selectOption({ label: 'Ada' })
  await dialog.getByLabel('Tippe Ben zur Bestätigung').fill(' Ben ')
  await page.getByTestId('deletion-confirm').click()
  await expect(page.getByText('Konto von Ben gelöscht.')).toBeVisible({ timeout: 60_000 })
  await expect(page.getByTestId(`user-row-${BEN.email}`)).toHaveCount(0)

  const after = await ada.services.api.getCollection(bensProjectId)
  expect(after.my_role).toBe('owner')
  expect(after.key_version).toBeGreaterThan(before.key_version)
  expect(after.needs_key_rotation).toBe(false)
  await expect(signInByApi(server.baseUrl, BEN.email, BEN.password)).rejects.toThrow()
})

test('Cleo deletes her own account and is gone from the server', async ({ page }) => {
  await signIn(page, CLEO)
  await openTab(page, 'Konto')
  await page.getByTestId('settings-delete-account').click()
  const dialog = page.getByTestId('account-deletion')
  await expect(dialog).toBeVisible()
  await page.getByTestId('deletion-typed-name').fill('Cleo')
  await page.getByTestId('deletion-password').fill(CLEO.password)
  await page.getByTestId('deletion-confirm').click()
  await expect(page).toHaveURL(/\/anmelden/, { timeout: 60_000 })

  await expect(signInByApi(server.baseUrl, CLEO.email, CLEO.password)).rejects.toThrow()
  await expect.poll(async () => (await adminView()).users.map((user) => user.email).sort()).toEqual([ADA.email])
})

test('the about tab of the web page checks for updates with the server only', async ({ page }) => {
  await signIn(page, ADA)
  await openTab(page, 'Über Coffermaster')
  await expect(page.getByTestId('about-platform')).toContainText('Web')
  await expect(page.getByTestId('about-server')).toContainText(new URL(server.baseUrl).host)
  const check = page.waitForRequest((request) => request.url().endsWith('/api/v1/meta'))
  await page.getByRole('button', { name: 'Nach Updates suchen' }).click()
  await check
  await expect(page.getByTestId('about-version-line')).toHaveText('Version 2.1.0 ist verfügbar.')
  await expect(page.getByRole('link', { name: 'Alle Versionshinweise' })).toHaveAttribute('href', 'https://notes.example.org/2.1.0')
  await expect(page.getByTestId('about-updater-line')).toHaveCount(0)
  await expect(page.getByRole('button', { name: 'Server ändern' })).toHaveCount(0)

  await page.getByRole('button', { name: /Open Source Lizenzen/ }).click()
  const licences = page.getByTestId('about-licenses')
  for (const name of ['@tiptap/core', 'jsqr', 'lucide', 'simple-icons', '@zxcvbn-ts/core', 'libsodium-wrappers-sumo', 'Qt']) {
    await expect(licences.getByText(name, { exact: false }).first()).toBeVisible()
  }
})
