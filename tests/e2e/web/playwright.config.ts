import { defineConfig } from '@playwright/test'

// Debian's Chromium, started the way this machine's closed network needs it.
export const chromiumLaunchOptions = {
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  args: [
    '--no-sandbox',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
  ],
}

export default defineConfig({
  testDir: '.',
  testMatch: '**/*.e2e.ts',
  globalSetup: './globalSetup.ts',
  fullyParallel: false,
  workers: 1,
  forbidOnly: !!process.env.CI,
  retries: 0,
  reporter: [['list']],
  timeout: 30_000,
  outputDir: '../../../test-results/e2e-web',
  use: {
    baseURL: process.env.COFFERMASTER_E2E_BASE_URL,
    launchOptions: chromiumLaunchOptions,
    locale: 'de-DE',
    trace: 'retain-on-failure',
  },
})
