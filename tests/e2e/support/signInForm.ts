// Signing in and unlocking through the page's real forms, as a person would.
import { expect, type Page } from '@playwright/test'

export interface FormAccount {
  email: string
  password: string
}

/** Signs in on `/anmelden` and waits for the library's first row. */
export async function signInThroughForm(page: Page, baseUrl: string, account: FormAccount): Promise<void> {
  await page.goto(`${baseUrl}/anmelden`)
  await page.getByLabel('E-Mail').fill(account.email)
  await page.getByLabel('Masterpasswort', { exact: true }).fill(account.password)
  await page.getByRole('button', { name: 'Anmelden' }).click()
  await expect(page).toHaveURL(/\/alle(\/[0-9a-f-]+)?$/, { timeout: 60_000 })
  await expect(page.getByRole('listbox').getByRole('option').first()).toBeVisible({ timeout: 30_000 })
}

/** Unlocks the lock screen (after a reload or a lock) and waits until the library is back. */
export async function unlockThroughForm(page: Page, account: FormAccount): Promise<void> {
  await page.getByLabel('Masterpasswort', { exact: true }).fill(account.password)
  await page.getByRole('button', { name: 'Entsperren' }).click()
  await expect(page.getByRole('listbox').getByRole('option').first()).toBeVisible({ timeout: 60_000 })
}
