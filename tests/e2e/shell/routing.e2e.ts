import { expect, test } from '@playwright/test'
import { startShell, type RunningShell } from '../support/shellProcess'

test.describe('routing in the desktop shell', () => {
  let shell: RunningShell

  test.beforeAll(async () => {
    shell = await startShell()
  })
  test.afterAll(async () => {
    await shell?.stop()
  })

  test('without a stored server address every path shows the server screen', async () => {
    const page = shell.page
    for (const path of ['/index.html', '/', '/anmelden', '/einrichtung', '/alle/123', '/gibt/es/nicht']) {
      await page.goto(`cmapp://localhost${path}`)
      await page.waitForFunction(() => window.location.pathname === '/server')
      await page.waitForSelector('[data-route=server]')
      expect(await page.title()).toMatch(/ · Coffermaster$/)
    }
  })
})
