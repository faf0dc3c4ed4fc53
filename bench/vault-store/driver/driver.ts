// Builds the bench page with the page's own Vite configuration, seeds and starts the real server
// (which serves the page, so page and API share one loopback origin), runs the page in Debian's
// Chromium as the browser end-to-end suite starts it, and prints the figures. Slow figures are
// reported, never a failure; anything that breaks exits non-zero.
import { join } from 'node:path'
import { build } from 'vite'
import { launchBenchChromium } from '../../support/benchChromium'
import { startSeededServer } from '../../support/seededServer'
import type { BenchFigures, BenchRequest } from '../page/main'
import { printFigures } from './printFigures'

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
  const browser = await launchBenchChromium(work)
  try {
    const { page } = browser
    await page.exposeFunction('benchCpuNow', browser.mainThreadCpuMs)
    const problems: string[] = []
    page.on('pageerror', (error) => problems.push(error.message))
    await page.goto(`${baseUrl}/index.html`)
    await page.waitForFunction(() => 'runBench' in window, null, { timeout: 60_000 }).catch(() => {
      throw new Error(`the bench page did not start: ${problems.join('; ') || 'no error reported'}`)
    })
    return await page.evaluate((given) => (window as unknown as { runBench: (r: BenchRequest) => Promise<BenchFigures> }).runBench(given), request)
  } finally {
    await browser.close()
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
