import { readFileSync } from 'node:fs'
import { expect, test } from '@playwright/test'
import { repositoryRoot } from '../support/paths'

const contentSecurityPolicy = readFileSync(`${repositoryRoot}app/content-security-policy.txt`, 'utf8').trim()

test.describe('the page served by the server', () => {
  test('starts as the web variant under its security policy', async ({ page }) => {
    const scriptErrors: string[] = []
    page.on('pageerror', (error) => scriptErrors.push(error.message))

    const response = await page.goto('/')
    expect(response?.headers()['content-security-policy']).toBe(contentSecurityPolicy)
    await expect(page.getByTestId('environment')).toHaveText('web')
    expect(await page.evaluate(() => '__COFFERMASTER_IPC__' in window)).toBe(false)
    expect(scriptErrors).toEqual([])
  })

  test('answers deep addresses with the page and unknown API paths with the error envelope', async ({ page, request }) => {
    await page.goto('/einladung/some-token')
    await expect(page.getByTestId('environment')).toHaveText('web')

    const missing = await request.get('/api/v1/does-not-exist')
    expect(missing.status()).toBe(404)
    expect(await missing.json()).toMatchObject({ error: { code: 'not_found' } })
  })
})
