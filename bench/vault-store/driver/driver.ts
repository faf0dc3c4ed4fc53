// Builds the bench page with the page's own Vite configuration, seeds and starts the real server
// (which serves the page, so page and API share one loopback origin), runs the page in Debian's
// Chromium as the browser end-to-end suite starts it, and prints the figures. Slow figures are
// reported, never a failure; anything that breaks exits non-zero.
import { mkdtemp } from 'node:fs/promises'
import { join } from 'node:path'
import { chromium } from 'playwright-core'
import { build } from 'vite'
import { chromiumLaunchOptions } from '../../../tests/e2e/web/playwright.config'
import type { BenchFigures, BenchRequest } from '../page/main'
import { printFigures } from './printFigures'
import { startSeededServer } from './seededServer'

const root = process.env.BENCH_ROOT!
const work = process.env.BENCH_WORK!
const entries = Number(process.env.VAULT_BENCH_ENTRIES ?? 10_000)
const rounds = Number(process.env.VAULT_BENCH_ROUNDS ?? 5)
const syncRounds = Number(process.env.VAULT_BENCH_SYNC_ROUNDS ?? 3)
const serverBinary = process.env.COFFERMASTER_SERVER_BIN ?? join(root, 'build/coffermaster-server')

async function buildPage(outDir: string): Promise<void> {
  await build({
    configFile: join(root, 'vite.config.ts'),
    root: join(root, 'bench/vault-store/page'),
    logLevel: 'error',
    build: { outDir, emptyOutDir: true },
  })
}

async function runInChromium(baseUrl: string, request: BenchRequest): Promise<BenchFigures> {
  // A persistent profile keeps IndexedDB on disk, as the desktop shell's named profile does.
  const profile = await mkdtemp(join(work, 'profile-'))
  const context = await chromium.launchPersistentContext(profile, { ...chromiumLaunchOptions, headless: true })
  try {
    const page = context.pages()[0] ?? (await context.newPage())
    // The main thread's CPU time beside wall-clock time: the machine is shared and loaded.
    const devtools = await context.newCDPSession(page)
    await devtools.send('Performance.enable')
    await page.exposeFunction('benchCpuNow', async () => {
      const { metrics } = await devtools.send('Performance.getMetrics')
      return (metrics.find((metric) => metric.name === 'ThreadTime')?.value ?? NaN) * 1000
    })
    const problems: string[] = []
    page.on('pageerror', (error) => problems.push(error.message))
    await page.goto(`${baseUrl}/index.html`)
    await page.waitForFunction(() => 'runBench' in window, null, { timeout: 60_000 }).catch(() => {
      throw new Error(`the bench page did not start: ${problems.join('; ') || 'no error reported'}`)
    })
    return await page.evaluate((given) => (window as unknown as { runBench: (r: BenchRequest) => Promise<BenchFigures> }).runBench(given), request)
  } finally {
    await context.close()
  }
}

async function main(): Promise<void> {
  const pageDir = join(work, 'page')
  await buildPage(pageDir)
  const server = await startSeededServer(serverBinary, join(work, 'var'), pageDir, entries)
  try {
    const figures = await runInChromium(server.baseUrl, { entries, rounds, searchRounds: 30, syncRounds, server: server.account })
    printFigures(figures)
  } finally {
    await server.stop()
  }
}

main().catch((error: unknown) => {
  console.error(`vault-store benchmark broke: ${error instanceof Error ? error.message : String(error)}`)
  process.exitCode = 1
})
