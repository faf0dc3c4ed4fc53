import { expect as baseExpect, test, type Page } from '@playwright/test'
import { CLARA, seedHealthVault, type HealthVault } from '../support/healthVault'
import { startFastServer, type RunningServer } from '../support/serverProcess'

// The estimates load large dictionaries inside the workers: on a busy machine that takes a while.
const expect = baseExpect.configure({ timeout: 60_000 })

let server: RunningServer
let vault: HealthVault

test.beforeAll(async () => {
  test.setTimeout(180_000)
  server = await startFastServer()
  vault = await seedHealthVault(server)
})
test.afterAll(async () => {
  await server?.stop()
})
test.describe.configure({ timeout: 180_000 })

async function signIn(page: Page, path = '/sicherheit'): Promise<void> {
  await page.goto(`${server.baseUrl}${path}`)
  await page.getByLabel('E-Mail').fill(CLARA.email)
  await page.getByLabel('Masterpasswort', { exact: true }).fill(CLARA.password)
  await page.getByRole('button', { name: 'Anmelden' }).click()
}

test('the report names weak, reused and old passwords, and a finding opens its entry', async ({ page }) => {
  await signIn(page)
  await expect(page).toHaveURL(/\/sicherheit$/)
  const health = page.getByTestId('security-health')
  await expect(health).toHaveAttribute('data-state', 'report')
  await expect(page.getByTestId('health-progress')).toHaveCount(0)

  // Five candidates; Forum is weak, Mailkonto and Webshop share one password, Altes Konto is old: one in five is clean.
  await expect(page.getByTestId('health-summary')).toContainText('20 von 100')
  await expect(page.getByTestId('health-summary')).toHaveAttribute('data-tone', 'low')
  await expect(page.getByTestId('health-summary')).toContainText('1 schwach · 2 mehrfach verwendet · 1 alt')

  const weak = page.getByTestId('health-weak')
  await expect(weak.getByTestId('health-finding')).toHaveCount(1)
  await expect(weak.getByTestId('health-finding')).toContainText('Forum')
  await expect(weak.getByTestId('health-finding')).toContainText('Stärke: Sehr schwach')
  await expect(weak.getByTestId('health-finding')).toContainText('Privat · clara')

  const reused = page.getByTestId('health-reused')
  await expect(reused.getByTestId('health-reuse-group')).toHaveCount(1)
  await expect(reused.getByTestId('health-reuse-group')).toContainText('Dasselbe Passwort in 2 Einträgen')
  await expect(reused.getByTestId('health-finding')).toHaveText([/Mailkonto/, /Webshop/])

  const old = page.getByTestId('health-old')
  await expect(old.getByTestId('health-finding')).toHaveCount(1)
  await expect(old.getByTestId('health-finding')).toContainText('Altes Konto')
  await expect(old.getByTestId('health-finding')).toContainText('Seit 400 Tagen unverändert')

  // The sidebar's teaser reads the same report.
  await expect(page.getByTestId('security-teaser')).toContainText('20 von 100')
  await expect(page.getByTestId('security-teaser')).toContainText('1 schwach · 2 mehrfach verwendet')

  await old.getByRole('link', { name: 'Eintrag öffnen: Altes Konto' }).click()
  await expect(page).toHaveURL(new RegExp(`/alle/${vault.ids.old}$`))
  await expect(page.getByRole('region', { name: 'Eintrag Altes Konto' })).toBeVisible()

  // Back on the page the report is there at once, from the same store.
  await page.getByTestId('security-teaser').click()
  await expect(page.getByTestId('health-weak').getByTestId('health-finding')).toHaveCount(1)
})
