// Finding the page's controls the way a user does: by their visible texts, in the page's language.
import { readFileSync } from 'node:fs'
import type { ElementHandle, Page } from 'puppeteer-core'
import { repositoryRoot } from './paths'

type Catalogue = Record<string, unknown>

/** The page's texts in the language it shows now: `text('auth.setup.name')`. */
export async function pageTexts(page: Page): Promise<(key: string) => string> {
  const language = await page.evaluate(() => document.documentElement.lang)
  const catalogue = JSON.parse(readFileSync(`${repositoryRoot}app/i18n/${language}.json`, 'utf8')) as Catalogue
  return (key) => key.split('.').reduce<unknown>((node, part) => (node as Catalogue)[part], catalogue) as string
}

/** The form control of the label with exactly this text. */
export async function control(page: Page, label: string): Promise<ElementHandle<HTMLInputElement>> {
  const handle = await page.waitForFunction(
    (text) => [...document.querySelectorAll('label')].find((candidate) => candidate.textContent?.trim() === text)?.control ?? null,
    { timeout: 60_000 },
    label,
  )
  return handle as unknown as ElementHandle<HTMLInputElement>
}

/** Clicks the enabled button with exactly this text, once there is one. */
export async function clickButton(page: Page, name: string): Promise<void> {
  const button = await page.waitForFunction(
    (text) => [...document.querySelectorAll('button')].find((candidate) => candidate.textContent?.trim() === text && !candidate.disabled) ?? null,
    { timeout: 60_000 },
    name,
  )
  await (button as unknown as ElementHandle<HTMLButtonElement>).click()
}

export const onPath = (page: Page, path: string) =>
  page.waitForFunction((expected) => window.location.pathname === expected, { timeout: 60_000 }, path)
