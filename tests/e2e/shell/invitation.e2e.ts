import { mkdirSync, mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { expect, test } from '@playwright/test'
import type { Page } from 'puppeteer-core'
import { INVITATION_LINK, waitForMail } from '../support/outbox'
import { createCollection, createFirstAdministrator } from '../support/pageAccounts'
import { clickButton, control, onPath, pageTexts } from '../support/pageControls'
import { pdfText } from '../support/pdfText'
import { startFastServer, type RunningServer } from '../support/serverProcess'
import { answerDialog } from '../support/shellDialogs'
import { startShell, type RunningShell } from '../support/shellProcess'

// Accepting an invitation in the desktop shell on a first run, with the page's diagnostic lines on.
const PASSWORD = 'Elefant Tresor Sommer Wiese'

/** Sets a field's text at once, as a paste does (typing 10,000 characters takes minutes). */
async function paste(page: Page, selector: string, text: string): Promise<void> {
  await page.$eval(
    selector,
    (field, value) => {
      const input = field as HTMLInputElement
      input.value = value
      input.dispatchEvent(new Event('input', { bubbles: true }))
    },
    text,
  )
}

test.describe('an invitation in the desktop shell', () => {
  let server: RunningServer
  let home: string
  let shell: RunningShell | undefined

  test.beforeAll(async () => {
    server = await startFastServer()
    home = mkdtempSync(join(tmpdir(), 'coffermaster-invitation-'))
    mkdirSync(join(home, 'Downloads'))
  })
  test.afterAll(async () => {
    await shell?.stop()
    await server?.stop()
    rmSync(home, { recursive: true, force: true })
  })

  test('is opened from its link and ends in a kit that names the server, with no token in the log', async () => {
    test.setTimeout(300_000)
    const first = await createFirstAdministrator(server.baseUrl, { name: 'Ada Lovelace', email: 'ada@example.org', password: 'correct horse battery staple' })
    const collection = await createCollection(first.api, first.publicKey, 'Familie')
    await first.api.inviteToCollection(collection, { email: 'grace@example.org', role: 'editor', name: 'Grace Hopper' })
    const { match } = await waitForMail(server.dataDir, 'grace@example.org', INVITATION_LINK)
    const [link, token] = [match[1]!, match[2]!]

    // http://localhost:<port>: the same server under the other name the rule allows.
    const address = server.baseUrl.replace('127.0.0.1', 'localhost')
    shell = await startShell({ env: { HOME: home, LANG: 'de_DE.UTF-8', LANGUAGE: 'de', COFFERMASTER_LOG: '1' } })
    const page = shell.page
    await page.waitForSelector('[data-testid=server-address]')
    await page.type('[data-testid=server-address]', address)
    await page.keyboard.press('Enter')
    await onPath(page, '/anmelden')
    await page.evaluate(() => window.location.assign('/einladung'))
    await onPath(page, '/einladung')
    await page.waitForSelector('[data-testid=invitation-link]')
    const t = await pageTexts(page)

    // The selected tab shows the focus ring when the keyboard reaches it.
    await page.focus('[data-testid=invitation-link]')
    await page.keyboard.down('Shift')
    await page.keyboard.press('Tab')
    await page.keyboard.up('Shift')
    const ring = await page.evaluate(() => {
      const tab = document.activeElement as HTMLElement
      return { selected: tab.getAttribute('aria-selected'), shadow: getComputedStyle(tab).boxShadow }
    })
    expect(ring.selected).toBe('true')
    expect(ring.shadow).toContain('0px 0px 0px 3px')

    // Far too long for a link: refused in the page, the server never asked.
    await paste(page, 'input[data-testid=invitation-link]', 'x'.repeat(10_000))
    await page.click('[data-testid=invitation-link-next]')
    await page.waitForFunction((text) => document.body.textContent?.includes(text), {}, t('auth.invitation.linkTooLong'))
    expect(new URL(page.url()).pathname).toBe('/einladung')
    expect(server.output()).not.toContain(' 414')
    // Should such an address reach the server, the page can read its answer.
    const answer = await page.evaluate(async (base) => {
      const response = await fetch(`${base}/api/v1/invitations/${'a'.repeat(10_000)}`)
      return [response.status, ((await response.json()) as { error: { code: string } }).error.code]
    }, address)
    expect(answer).toEqual([414, 'uri_too_long'])

    await paste(page, 'input[data-testid=invitation-link]', link)
    await page.click('[data-testid=invitation-link-next]')
    await onPath(page, `/einladung/${token}`)

    // A first name longer than the column wraps instead of running out of it.
    const name = await control(page, t('auth.invitation.name'))
    await name.click({ clickCount: 3 })
    await name.type('Maximilianusfriedrichwilhelmus von Hohenzollern')
    await page.waitForFunction(() => document.querySelector('h1')?.textContent?.includes('Maximilianusfriedrichwilhelmus'))
    const heading = await page.$eval('h1', (element) => {
      const box = element.getBoundingClientRect()
      const column = element.closest('form')!.getBoundingClientRect()
      return { overflow: element.scrollWidth - element.clientWidth, right: box.right, columnRight: column.right }
    })
    expect(heading.overflow).toBeLessThanOrEqual(0)
    expect(heading.right).toBeLessThanOrEqual(heading.columnRight)

    await (await control(page, t('auth.invitation.masterPassword'))).type(PASSWORD)
    await (await control(page, t('auth.invitation.repeat'))).type(PASSWORD)
    await clickButton(page, t('auth.invitation.toStep2'))
    await page.waitForSelector('.words__word', { timeout: 120_000 })
    await page.waitForFunction(() => document.activeElement?.getAttribute('data-testid') === 'recovery-title')

    const saving = clickButton(page, t('auth.recoveryKey.savePdf'))
    await answerDialog(shell.env, '^Speichern unter$')
    await saving
    const kit = await pdfText(join(home, 'Downloads', 'coffermaster-notfallkit.pdf'))
    expect(kit).toContain('grace@example.org')
    expect(kit).toContain(new URL(address).host)

    // Every route line went out, none with the token.
    const log = shell.output()
    expect(log).toContain('[frontend] route /einladung/…')
    expect(log).not.toContain(token)
  })
})
