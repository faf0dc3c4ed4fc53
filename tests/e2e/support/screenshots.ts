// What the screenshot files share: the two window sizes, a page signed in with a language chosen
// on the device, and one picture per size.
import { join } from 'node:path'
import type { Browser, Locator, Page } from '@playwright/test'

export const SCREEN_SIZES = [
  { width: 1280, height: 820 },
  { width: 960, height: 600 },
] as const

/** The page's languages with the browser locale each is shot in. */
export const SCREEN_LANGUAGES = [
  { code: 'de', locale: 'de-DE' },
  { code: 'en', locale: 'en-US' },
  { code: 'pt-BR', locale: 'pt-BR' },
  { code: 'es', locale: 'es-ES' },
] as const

/** The languages among `SCREEN_LANGUAGES` named by `codes`. */
export function screenLanguages(...codes: Array<(typeof SCREEN_LANGUAGES)[number]['code']>) {
  return SCREEN_LANGUAGES.filter((language) => (codes as string[]).includes(language.code))
}

/** A new browser context in `language`, signed in as `account` on the sign-in form; waits for the library. */
export async function signedInPage(browser: Browser, baseUrl: string, account: { email: string; password: string }, language: { code: string; locale: string }) {
  const context = await browser.newContext({ locale: language.locale, viewport: SCREEN_SIZES[0] })
  // The device's language choice, still to be sent to the account, wins over the account's.
  await context.addInitScript((code) => {
    localStorage.setItem('cm.locale.v1', code)
    localStorage.setItem('cm.prefs.pending.v1', JSON.stringify({ language: code }))
  }, language.code)
  const page = await context.newPage()
  page.setDefaultTimeout(120_000)
  await page.goto(`${baseUrl}/anmelden`)
  await page.locator('input[autocomplete=username]').fill(account.email)
  await page.locator('input[autocomplete=current-password]').fill(account.password)
  await page.keyboard.press('Enter')
  await page.waitForURL(/\/alle/, { timeout: 300_000 })
  return page
}

/** `<folder>/<name>-<language>-<width>x<height>.png` at both sizes; `inView` is scrolled into view first. */
export async function shootSizes(page: Page, folder: string, language: string, name: string, inView?: Locator): Promise<void> {
  for (const size of SCREEN_SIZES) {
    await page.setViewportSize(size)
    await inView?.scrollIntoViewIfNeeded()
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))))
    await page.screenshot({ path: join(folder, `${name}-${language}-${size.width}x${size.height}.png`) })
  }
  await page.setViewportSize(SCREEN_SIZES[0])
}
