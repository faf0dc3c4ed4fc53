// The library as a person uses it, in Debian's Chromium against the real server serving the real
// built page: a fresh account with 10,000 entries signs in through the form, then the benchmark
// unlocks from the lock screen, types searches key by key, scrolls the whole list and opens
// entries, timing each step to its painted frame. Prints figures and ratios; slow figures are
// never a failure, anything that breaks exits non-zero.
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs'
import { join } from 'node:path'
import { startReferenceServer } from '../../app/core/api/testing/referenceServer'
import { launchBenchChromium } from '../support/benchChromium'
import type { PageSnapshots } from './browserFloor'
import { LibraryPage } from './libraryPage'
import { measureFloor } from './measureFloor'
import { measureOpen } from './measureOpen'
import { measureScroll } from './measureScroll'
import { measureSearch } from './measureSearch'
import { measureUnlock } from './measureUnlock'
import { printLibraryFigures } from './printLibrary'
import { seedLibraryVault } from './seedLibrary'

const root = process.env.BENCH_ROOT!
const work = process.env.BENCH_WORK!
const entries = Number(process.env.LIBRARY_BENCH_ENTRIES ?? 10_000)
const pageDir = process.env.LIBRARY_BENCH_PAGE ?? join(root, 'dist')
const unlockRounds = Number(process.env.LIBRARY_BENCH_UNLOCK_ROUNDS ?? 5)
const searchRounds = Number(process.env.LIBRARY_BENCH_SEARCH_ROUNDS ?? 2)
const clicks = Number(process.env.LIBRARY_BENCH_CLICKS ?? 20)
const scrollStep = Number(process.env.LIBRARY_BENCH_SCROLL_STEP ?? 1200)
const serverBinary = process.env.COFFERMASTER_SERVER_BIN ?? join(root, 'build/coffermaster-server')
/**
 * A comma-separated choice of unlock, search, scroll, open and floor (the browser alone replaying
 * what the page drew in the steps before; last, as it ends the page); all by default.
 */
const only = new Set((process.env.LIBRARY_BENCH_ONLY ?? 'unlock,search,scroll,open,floor').split(','))

/** What to stop and remove when the run ends, also when it is interrupted. */
const cleanups: (() => Promise<void> | void)[] = []
async function cleanUp(): Promise<void> {
  for (const cleanup of cleanups.splice(0).reverse()) await Promise.resolve(cleanup()).catch(() => undefined)
}
for (const signal of ['SIGINT', 'SIGTERM'] as const) process.once(signal, () => void cleanUp().finally(() => process.exit(1)))

const loadAverage = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')

async function main(): Promise<void> {
  if (!existsSync(join(pageDir, 'index.html'))) throw new Error(`${pageDir} holds no built page: build it first (make build)`)
  // The server's data in memory where possible: its fsync per stored entry is not measured here,
  // and on disk it makes storing 10,000 entries take minutes.
  const data = existsSync('/dev/shm') ? mkdtempSync('/dev/shm/coffermaster-library-bench-') : undefined
  if (data) cleanups.push(() => rmSync(data, { recursive: true, force: true }))
  const server = await startReferenceServer({ webRoot: pageDir, binary: serverBinary, ...(data ? { data: join(data, 'var') } : {}) })
  cleanups.push(() => server.stop())
  const seeding = Date.now()
  await seedLibraryVault(server.address, entries)
  console.log(`library: seeded ${entries} entries through the API in ${((Date.now() - seeding) / 1000).toFixed(1)} s`)
  const browser = await launchBenchChromium(work, { viewport: { width: 1280, height: 820 }, locale: 'de-DE' })
  cleanups.push(() => browser.close())
  const library = new LibraryPage(browser, server.address)
  await library.install()
  const before = loadAverage()
  const step = async <T>(name: string, run: () => Promise<T>): Promise<T> => {
    const started = Date.now()
    const result = await run()
    console.log(`library: ${name} done in ${((Date.now() - started) / 1000).toFixed(0)} s`)
    return result
  }
  await step('signing in with the first sync', () => library.signIn())
  const unlock = only.has('unlock') ? await step('unlocking', () => measureUnlock(library, unlockRounds)) : null
  // Every sign-in and unlock starts the security report, whose worker rates every password for a
  // minute or more; what the other steps measure is the page once that is done, unless asked.
  const reportWait =
    process.env.LIBRARY_BENCH_DURING_REPORT || !['search', 'scroll', 'open'].some((name) => only.has(name))
      ? null
      : await step('waiting for the security report', () => library.securityReportDone())
  const drawn: Omit<PageSnapshots, 'rows'> = { searches: [], details: [] }
  const search = only.has('search') ? await step('searching', () => measureSearch(library, searchRounds, drawn.searches)) : null
  const scroll = only.has('scroll') ? await step('scrolling', () => measureScroll(library, scrollStep)) : null
  const open = only.has('open') ? await step('opening entries', () => measureOpen(library, clicks, drawn.details)) : null
  const floor = only.has('floor')
    ? await step('replaying in a static copy', async () => {
        await library.showAllEntries()
        return measureFloor(library, drawn, { setSize: entries, stepPx: scrollStep, searchRounds })
      })
    : null
  const userAgent = await library.page.evaluate(() => navigator.userAgent)
  printLibraryFigures({
    reportWait,
    browser: /(?:Headless)?Chrome\/[\d.]+/.exec(userAgent)?.[0] ?? userAgent,
    entries,
    load: { before, after: loadAverage() },
    unlock,
    search,
    scroll,
    open,
    floor,
  })
}

main()
  .catch((error: unknown) => {
    console.error(`library benchmark broke: ${error instanceof Error ? (error.stack ?? error.message) : String(error)}`)
    process.exitCode = 1
  })
  .finally(cleanUp)
