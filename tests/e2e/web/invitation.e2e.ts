import { expect as baseExpect, test, type Page } from '@playwright/test'
import { INVITATION_CODE, INVITATION_LINK, waitForMail } from '../support/outbox'
import { createCollection, createFirstAdministrator, signIn, type SignedInApi } from '../support/pageAccounts'
import { startFastServer, type RunningServer } from '../support/serverProcess'

// The first strength estimate loads large dictionaries: on a busy machine that takes many seconds.
const expect = baseExpect.configure({ timeout: 60_000 })

const PASSWORD = 'Elefant Tresor Sommer Wiese'

/** Step 1 with the given master password, step 2 confirmed, then the library. */
async function createAccount(page: Page) {
  await page.getByTestId('master-password').fill(PASSWORD)
  await page.getByTestId('master-password-repeat').fill(PASSWORD)
  await page.getByTestId('invitation-to-step2').click()
  await expect(page.getByText('Schritt 2 von 2')).toBeVisible()
  await expect(page.getByTestId('recovery-words').getByRole('listitem')).toHaveCount(12)
  await expect(page.getByTestId('recovery-finish')).toBeDisabled()
  await page.getByTestId('recovery-confirm').check()
  await page.getByTestId('recovery-finish').click()
  await expect(page).toHaveURL(/\/alle$/)
}

test.describe('accepting an invitation', () => {
  let server: RunningServer
  let admin: SignedInApi
  let collectionId: string

  test.beforeAll(async () => {
    server = await startFastServer()
    const first = await createFirstAdministrator(server.baseUrl, { name: 'Ada Lovelace', email: 'ada@example.org', password: 'correct horse battery staple' })
    admin = first.api
    collectionId = await createCollection(admin, first.publicKey, 'Familie')
  })
  test.afterAll(async () => {
    await server?.stop()
  })
  test.beforeEach(() => test.setTimeout(180_000))

  test('the link from the invitation mail leads through both steps into the vault', async ({ page }) => {
    await admin.inviteToCollection(collectionId, { email: 'grace@example.org', role: 'editor', name: 'Grace Hopper' })
    const { match } = await waitForMail(server.dataDir, 'grace@example.org', INVITATION_LINK)
    await page.goto(`${server.baseUrl}${new URL(match[1]!).pathname}`)

    await expect(page.getByRole('heading', { level: 1 })).toHaveText('Hallo Grace')
    await expect(page.getByText('Ada Lovelace hat dich zu Coffermaster eingeladen.', { exact: false })).toBeVisible()
    await expect(page.getByTestId('invitation-locked-email')).toHaveValue('grace@example.org')
    await expect(page.getByTestId('invitation-locked-email')).toBeDisabled()
    await createAccount(page)
    await expect(signIn(server.baseUrl, 'grace@example.org', PASSWORD)).resolves.toEqual({ email: 'grace@example.org' })
  })

  test('a code mailed to the invited address opens the invitation', async ({ page }) => {
    await admin.inviteToCollection(collectionId, { email: 'linus.torvalds@example.org', role: 'reader' })
    await page.goto(`${server.baseUrl}/einladung`)
    await page.getByRole('tab', { name: 'E-Mail-Adresse' }).click()
    await page.getByTestId('invitation-email').fill('Linus.Torvalds@example.org')
    await page.getByTestId('invitation-request-code').click()
    await expect(page.getByTestId('invitation-code-sent')).toContainText('Falls für Linus.Torvalds@example.org eine offene Einladung existiert')

    const { match } = await waitForMail(server.dataDir, 'linus.torvalds@example.org', INVITATION_CODE)
    const code = match[1]!
    await page.getByTestId('invitation-code').fill(`${code.slice(0, 3)} ${code.slice(3)}`)
    await page.getByTestId('invitation-code-next').click()

    await expect(page).toHaveURL(/\/einladung\/[A-Za-z0-9_-]{43}$/)
    await expect(page.getByTestId('invitation-name')).toHaveValue('Linus Torvalds')
    await expect(page.getByRole('heading', { level: 1 })).toHaveText('Hallo Linus')
    await createAccount(page)
    await expect(signIn(server.baseUrl, 'linus.torvalds@example.org', PASSWORD)).resolves.toEqual({ email: 'linus.torvalds@example.org' })
  })

  test('an unknown token shows the invalid panel with the way to sign in', async ({ page }) => {
    await page.goto(`${server.baseUrl}/einladung/AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-_abcde`)
    const panel = page.getByTestId('invitation-invalid')
    await expect(panel.getByRole('heading', { name: 'Einladung nicht gültig' })).toBeVisible()
    await expect(panel).toContainText('Diese Einladung gibt es nicht.')
    await expect(panel.getByRole('link', { name: 'Zur Anmeldung' })).toHaveAttribute('href', '/anmelden')
  })
})
