import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { expect, test } from '@playwright/test'
import { createFirstAdministrator } from '../support/pageAccounts'
import { onPath } from '../support/pageControls'
import { startFastServer, type RunningServer } from '../support/serverProcess'
import { startShell } from '../support/shellProcess'

// The access screens in the shell's window at its first size and at its smallest, where the
// brand panel's slogan must stay in view however long the form beside it is.
test.describe('the access screens in the shell window', () => {
  let server: RunningServer

  test.beforeAll(async () => {
    server = await startFastServer()
    await createFirstAdministrator(server.baseUrl, { name: 'Ada', email: 'ada@example.org', password: 'correct horse battery staple' })
  })
  test.afterAll(async () => {
    await server?.stop()
  })

  for (const [width, height, language] of [
    [1280, 820, 'de'],
    [960, 600, 'es'],
  ] as const) {
    test(`the recovery screen at ${width} × ${height} in ${language} keeps the slogan in view`, async () => {
      const configHome = mkdtempSync(join(tmpdir(), 'coffermaster-layout-'))
      const folder = join(configHome, 'com.tovaluna.coffermaster')
      mkdirSync(folder)
      writeFileSync(join(folder, 'server.json'), JSON.stringify({ server_url: server.baseUrl }))
      writeFileSync(join(folder, '.window-state.json'), JSON.stringify({ x: 0, y: 0, width, height, maximized: false, fullscreen: false }))
      const shell = await startShell({ configHome, env: { LANG: `${language}_${language.toUpperCase()}.UTF-8`, LANGUAGE: language } })
      try {
        const page = shell.page
        await onPath(page, '/anmelden')
        await page.evaluate(() => window.location.assign('/wiederherstellen'))
        await onPath(page, '/wiederherstellen')
        await page.waitForSelector('.access__headline')
        expect(await page.evaluate(() => document.documentElement.lang)).toBe(language)
        // At the top of the form and once it is scrolled to its end.
        for (const scrolled of [false, true]) {
          const seen = await page.evaluate((toEnd) => {
            if (toEnd) window.scrollTo(0, document.documentElement.scrollHeight)
            return {
              viewport: [window.innerWidth, window.innerHeight, document.documentElement.scrollHeight],
              claim: document.querySelector('.access__claim')!.getBoundingClientRect().toJSON() as DOMRect,
            }
          }, scrolled)
          expect(seen.viewport[0]).toBeLessThanOrEqual(width)
          expect(seen.claim.top, JSON.stringify(seen)).toBeGreaterThanOrEqual(0)
          expect(seen.claim.bottom, JSON.stringify(seen)).toBeLessThanOrEqual(seen.viewport[1]!)
        }
      } finally {
        await shell.stop()
        rmSync(configHome, { recursive: true, force: true })
      }
    })
  }
})
