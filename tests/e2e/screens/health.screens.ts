import { mkdirSync } from 'node:fs'
import { join } from 'node:path'
import { expect, test, type Locator, type Page, type Route } from '@playwright/test'
import '../support/pageAccounts'
import { CLARA, seedHealthVault } from '../support/healthVault'
import { joinThroughInvitation } from '../support/libraryVault'
import { repositoryRoot } from '../support/paths'
import { screenLanguages, shootSizes, signedInPage } from '../support/screenshots'
import { startFastServer, type RunningServer } from '../support/serverProcess'

// The security health page in its three states and the sidebar teaser, in German, English and
// Spanish at the window's usual size and at its smallest. Clara's vault has weak, reused and old
// passwords; Emil, whom she invited into an empty collection, has none.
const LANGUAGES = screenLanguages('de', 'en', 'es')
const folder = join(repositoryRoot, 'test-results', 'screens', 'health')
const EMIL = { name: 'Emil', email: 'emil@example.org', password: 'Emils langes Masterpasswort' }
// The strength estimates run in this worker; holding its script back keeps the page checking.
const STRENGTH_WORKER = /strength\.worker-[^/]*\.js/

let server: RunningServer

test.beforeAll(async () => {
  test.setTimeout(300_000)
  mkdirSync(folder, { recursive: true })
  server = await startFastServer()
  await seedHealthVault(server)
  const { createServerDevice } = await import('@/core/testing/deviceTestBed')
  const clara = await createServerDevice(server.baseUrl)
  await clara.session.login(CLARA.email, CLARA.password, 'Seed')
  await clara.vault.syncNow()
  const empty = await clara.vault.createCollection('Leer', '#1D4ED8')
  await joinThroughInvitation(server, clara, empty.id, EMIL, 'reader')
})
test.afterAll(async () => {
  await server?.stop()
})

const health = (page: Page) => page.getByTestId('security-health')

for (const language of LANGUAGES) {
  test(`security health screens in ${language.code}`, async ({ browser }) => {
    test.setTimeout(600_000)
    const shoot = (page: Page, name: string, inView?: Locator) => shootSizes(page, folder, language.code, name, inView)

    // Checking: the estimates wait until the pictures are taken.
    const held: Route[] = []
    let holding = true
    const page = await signedInPage(browser, server.baseUrl, CLARA, language)
    await page.context().route(STRENGTH_WORKER, (route) => (holding ? void held.push(route) : route.continue()))
    await page.getByTestId('security-teaser').click()
    await page.waitForURL(/\/sicherheit$/)
    if ((await health(page).getAttribute('data-state')) === 'computing') await shoot(page, 'checking')
    else console.log(`${language.code}: the report was ready before the checking state could be shown`)
    holding = false
    for (const route of held.splice(0)) await route.continue()

    await expect(health(page)).toHaveAttribute('data-state', 'report', { timeout: 120_000 })
    await expect(page.getByTestId('health-old').getByTestId('health-finding')).toHaveCount(1)
    await shoot(page, 'report')
    await shoot(page, 'report-end', page.getByTestId('health-old'))
    await page.context().close()

    const empty = await signedInPage(browser, server.baseUrl, EMIL, language)
    await empty.getByTestId('security-teaser').click()
    await expect(health(empty)).toHaveAttribute('data-state', 'empty', { timeout: 120_000 })
    await shoot(empty, 'empty')
    await empty.context().close()
  })
}
