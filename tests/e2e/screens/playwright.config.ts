import { defineConfig } from '@playwright/test'
import { chromiumLaunchOptions } from '../web/playwright.config'

// Screenshots to look at, not a test: the signed-in screens in each language at the window's usual
// and smallest sizes, written to test-results/screens/. Run with `make screens`.
export default defineConfig({
  testDir: '.',
  testMatch: '**/*.screens.ts',
  fullyParallel: false,
  workers: 1,
  retries: 0,
  reporter: [['list']],
  timeout: 900_000,
  outputDir: '../../../test-results/screens-run',
  use: { launchOptions: chromiumLaunchOptions },
})
