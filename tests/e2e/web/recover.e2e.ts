import { expect as baseExpect, test, type Page } from '@playwright/test'
import { createFirstAdministrator, signIn } from '../support/pageAccounts'
import { startFastServer, type RunningServer } from '../support/serverProcess'

// The first strength estimate loads large dictionaries: on a busy machine that takes many seconds.
const expect = baseExpect.configure({ timeout: 60_000 })

const EMAIL = 'ada@example.org'
const OLD_PASSWORD = 'correct horse battery staple'

/** Pastes as the browser does: a paste event carrying the text, into the field that has the focus. */
async function pasteInto(page: Page, testId: string, text: string) {
  const field = page.getByTestId(testId)
  await field.focus()
  await field.evaluate((element, pasted) => {
    const data = new DataTransfer()
    data.setData('text/plain', pasted)
    element.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }))
  }, text)
}

async function recover(page: Page, baseUrl: string, words: string, newPassword: string) {
  await page.goto(`${baseUrl}/wiederherstellen`)
  await page.getByTestId('recover-email').fill(EMAIL)
  await pasteInto(page, 'recovery-word-1', words)
  await page.getByTestId('master-password').fill(newPassword)
  await page.getByTestId('master-password-repeat').fill(newPassword)
  await page.getByTestId('recover-submit').click()
}

test.describe('account recovery with the 12 words', () => {
  let server: RunningServer
  let words: string[]

  test.beforeAll(async () => {
    server = await startFastServer()
    words = (await createFirstAdministrator(server.baseUrl, { name: 'Ada', email: EMAIL, password: OLD_PASSWORD })).words
  })
  test.afterAll(async () => {
    await server?.stop()
  })
  test.beforeEach(() => test.setTimeout(180_000))

  test('the words pasted into the first field and a new password open the vault; the words stay valid', async ({ page, browser }) => {
    const newPassword = 'Elefant Tresor Sommer Wiese'
    await recover(page, server.baseUrl, words.join(' '), newPassword)
    await expect(page.getByText('Zugang wiederhergestellt. Dein Wiederherstellungsschlüssel bleibt gültig.')).toBeVisible()
    await expect(page).toHaveURL(/\/alle$/)

    await expect(signIn(server.baseUrl, EMAIL, newPassword)).resolves.toEqual({ email: EMAIL })
    await expect(signIn(server.baseUrl, EMAIL, OLD_PASSWORD)).rejects.toMatchObject({ code: 'invalid_credentials' })

    const later = await browser.newPage()
    await recover(later, server.baseUrl, words.join(', '), 'Giraffe Laterne Winter Acker')
    await expect(later).toHaveURL(/\/alle$/)
    await later.close()
    await expect(signIn(server.baseUrl, EMAIL, 'Giraffe Laterne Winter Acker')).resolves.toEqual({ email: EMAIL })
  })

  test('twelve words with a wrong checksum are refused at the words without a request', async ({ page }) => {
    const recoveryRequests: string[] = []
    page.on('request', (request) => {
      if (request.url().includes('/auth/recovery')) recoveryRequests.push(request.url())
    })
    await recover(page, server.baseUrl, Array(12).fill('abandon').join(' '), 'Elefant Tresor Sommer Wiese')
    await expect(page.getByRole('group').getByRole('alert')).toHaveText('Der Wiederherstellungsschlüssel ist ungültig. Prüfe die 12 Wörter.')
    await expect(page).toHaveURL(/\/wiederherstellen$/)
    expect(recoveryRequests).toEqual([])
  })
})
