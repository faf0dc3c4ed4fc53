// The security report over 10,000 entries with distinct passwords, in Debian's Chromium against
// the real server serving the built page. Cold: the first report after signing in on a fresh
// profile (the estimator's dictionaries are fetched); warm: the report after locking and
// unlocking (dictionaries from the browser's cache, every score estimated again, since locking
// empties the score cache). Prints the time to the first findings, to the finished report, and
// the longest main-thread task while the report runs (PerformanceObserver 'longtask').
import { existsSync, mkdtempSync, rmSync } from 'node:fs'
import { join } from 'node:path'
import { startReferenceServer } from '../../app/core/api/testing/referenceServer'
import { createFirstAdministrator, type SignedInApi } from '../../tests/e2e/support/pageAccounts'
import { newUuid } from '@/vault/crypto/ids'
import { poolSize } from '@/vault/health/strengthPool'
import { buildEntryRecord } from '@/vault/records/buildEntryRecord'
import { sealEntry } from '@/vault/records/sealEntry'
import { launchBenchChromium } from '../support/benchChromium'
import { profileIfAsked } from '../support/cpuProfile'
import { rekeyCollection } from '../support/rekeyCollection'

const root = process.env.BENCH_ROOT!
const work = process.env.BENCH_WORK!
const entries = Number(process.env.HEALTH_BENCH_ENTRIES ?? 10_000)
const pageDir = process.env.HEALTH_BENCH_PAGE ?? join(root, 'dist')
const serverBinary = process.env.COFFERMASTER_SERVER_BIN ?? join(root, 'build/coffermaster-server')
const ACCOUNT = { name: 'Bench', email: 'health@example.test', password: 'Tresor Bank Sommer Wiese 42' }
const TARGET_TASK_MS = 50
const WORDS = ['Sonne', 'Anker', 'Wolke', 'Birke', 'Kiesel', 'Fuchs', 'Laterne', 'Quark']

const cleanups: (() => Promise<void> | void)[] = []
async function cleanUp(): Promise<void> {
  for (const cleanup of cleanups.splice(0).reverse()) await Promise.resolve(cleanup()).catch(() => undefined)
}

/** Password entries, each with a password of its own: a mix of weak and strong ones. */
async function seed(baseUrl: string): Promise<void> {
  const { api, publicKey } = await createFirstAdministrator(baseUrl, ACCOUNT)
  const personal = (await api.sync(0)).collections.find((collection) => collection.is_personal)!
  const { key, keyVersion } = await rekeyCollection(api as SignedInApi, personal.id, publicKey)
  let next = 0
  const store = async () => {
    while (next < entries) {
      const i = next++
      const word = WORDS[i % WORDS.length]!
      const password = i % 4 === 0 ? `${word.toLowerCase()}${i}` : `${word}-${WORDS[(i * 3) % WORDS.length]}-${i}-${(i * 7919) % 10007}!`
      const record = buildEntryRecord({ type: 'password', title: `${word} Konto ${i}`, username: `person${i}`, password })
      const id = newUuid()
      await api.createItem(personal.id, id, { key_version: keyVersion, encrypted_payload: sealEntry(key, record, id, personal.id) })
    }
  }
  await Promise.all(Array.from({ length: 6 }, store))
  key.fill(0)
}

/** Runs in the page from its first script: long tasks and the moments the report changes. */
function installHealthProbe(): void {
  const probe = { tasks: [] as Array<{ start: number; duration: number }>, first: NaN, done: NaN, started: NaN }
  ;(window as unknown as { healthProbe: typeof probe }).healthProbe = probe
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) probe.tasks.push({ start: entry.startTime, duration: entry.duration })
  }).observe({ entryTypes: ['longtask'] })
  const look = () => {
    const page = document.querySelector('[data-testid=security-health]')
    const state = page?.getAttribute('data-state')
    const progress = document.querySelector('[data-testid=health-progress]')
    if (state === 'report' && progress && Number.isNaN(probe.first)) probe.first = performance.now()
    if (state === 'report' && !progress && Number.isNaN(probe.done)) {
      if (Number.isNaN(probe.first)) probe.first = performance.now()
      probe.done = performance.now()
    }
    requestAnimationFrame(look)
  }
  requestAnimationFrame(look)
  // The run has begun once its progress shows (the vault is open and the estimates are running).
  // A mutation observer hears that inside the task that rendered it, so that task counts as the run's.
  new MutationObserver(() => {
    if (Number.isNaN(probe.started) && document.querySelector('[data-testid=health-progress]')) probe.started = performance.now()
  }).observe(document, { childList: true, subtree: true })
}

interface Run {
  first: number
  done: number
  longest: number
  over: number
}

async function measure(page: import('playwright-core').Page, from: number): Promise<Run> {
  await page.waitForFunction(() => !Number.isNaN((window as unknown as { healthProbe: { done: number } }).healthProbe.done), undefined, { timeout: 900_000, polling: 200 })
  const probe = await page.evaluate(() => (window as unknown as { healthProbe: { tasks: Array<{ start: number; duration: number }>; first: number; done: number; started: number } }).healthProbe)
  // From the task that shows the run's progress on: the vault's own opening before it is not the
  // report's (the library's benchmark measures unlocking).
  const start = Number.isNaN(probe.started) ? from : Math.max(from, probe.started)
  const during = probe.tasks.filter((task) => task.start + task.duration >= start && task.start <= probe.done)
  return {
    first: probe.first - start,
    done: probe.done - start,
    longest: Math.max(0, ...during.map((task) => task.duration)),
    over: during.filter((task) => task.duration > TARGET_TASK_MS).length,
  }
}

const seconds = (ms: number) => `${(ms / 1000).toFixed(2)} s`

async function main(): Promise<void> {
  if (!existsSync(join(pageDir, 'index.html'))) throw new Error(`${pageDir} holds no built page: build it first (make build)`)
  const data = existsSync('/dev/shm') ? mkdtempSync('/dev/shm/coffermaster-health-bench-') : undefined
  if (data) cleanups.push(() => rmSync(data, { recursive: true, force: true }))
  const server = await startReferenceServer({ webRoot: pageDir, binary: serverBinary, ...(data ? { data: join(data, 'var') } : {}) })
  cleanups.push(() => server.stop())
  const seeding = Date.now()
  await seed(server.address)
  console.log(`health: seeded ${entries} password entries with distinct passwords in ${((Date.now() - seeding) / 1000).toFixed(1)} s`)
  const browser = await launchBenchChromium(work, { viewport: { width: 1280, height: 820 }, locale: 'de-DE' })
  cleanups.push(() => browser.close())
  const { page } = browser
  page.setDefaultTimeout(600_000)
  await page.addInitScript(installHealthProbe)

  // Cold: sign in straight onto the health page; the report starts once the vault is open.
  await page.goto(`${server.address}/anmelden?weiter=%2Fsicherheit`)
  await page.getByLabel('E-Mail').fill(ACCOUNT.email)
  await page.getByLabel('Masterpasswort', { exact: true }).fill(ACCOUNT.password)
  const stopColdProfile = await profileIfAsked(browser.devtools, 'health-cold')
  await page.getByRole('button', { name: 'Anmelden' }).click()
  const cold = await measure(page, 0)
  await stopColdProfile()
  const cores = await page.evaluate(() => navigator.hardwareConcurrency)

  // Warm: lock, unlock on the same page; the probe starts over.
  await page.getByRole('button', { name: /^App sperren/ }).click()
  const password = page.getByLabel('Masterpasswort', { exact: true })
  await password.fill(ACCOUNT.password)
  await page.evaluate(() => {
    const probe = (window as unknown as { healthProbe: { first: number; done: number; started: number } }).healthProbe
    probe.first = probe.done = probe.started = NaN
  })
  const unlockedAt = await page.evaluate(() => performance.now())
  const stopProfile = await profileIfAsked(browser.devtools, 'health-warm')
  await password.press('Enter')
  await page.waitForURL(/\/sicherheit$/)
  const warm = await measure(page, unlockedAt)
  await stopProfile()

  console.log(`health: ${entries} entries, ${cores} cores seen by the page (workers: ${poolSize(cores)})`)
  for (const [name, run] of [['cold', cold], ['warm', warm]] as const) {
    console.log(
      `health: ${name}: first findings after ${seconds(run.first)}, report finished after ${seconds(run.done)}; ` +
        `longest main-thread task ${run.longest.toFixed(0)} ms (${(run.longest / TARGET_TASK_MS).toFixed(2)}× the ${TARGET_TASK_MS} ms target), ${run.over} tasks over it`,
    )
  }
}

main()
  .catch((error: unknown) => {
    console.error(`health benchmark broke: ${error instanceof Error ? (error.stack ?? error.message) : String(error)}`)
    process.exitCode = 1
  })
  .finally(cleanUp)
