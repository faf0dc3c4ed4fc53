import { defineConfig } from '@playwright/test'

// The shell is driven with puppeteer-core over its debugging port (Playwright cannot attach to
// Qt WebEngine); Playwright only runs the tests.
export default defineConfig({
  testDir: '.',
  testMatch: '**/*.e2e.ts',
  fullyParallel: false,
  workers: 1,
  forbidOnly: !!process.env.CI,
  retries: 0,
  reporter: [['list']],
  timeout: 90_000,
  outputDir: '../../../test-results/e2e-shell',
})
