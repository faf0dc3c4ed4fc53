// The import of a 5,000-entry CSV as a person does it, in Debian's Chromium against the real server
// serving the real built page: a fresh account opens the import tab, chooses the file, waits for
// the preview and imports. Prints the preview time, entries per second and the main thread's long
// tasks (PerformanceObserver 'longtask') against the aim of none over 200 ms. Slow figures are
// never a failure; anything that breaks exits non-zero.
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs'
import { join } from 'node:path'
import { startReferenceServer } from '../../app/core/api/testing/referenceServer'
import { createFirstAdministrator } from '../../tests/e2e/support/pageAccounts'
import { largeCsv } from '../../tests/e2e/support/importFiles'
import { launchBenchChromium } from '../support/benchChromium'
import { profileIfAsked } from '../support/cpuProfile'

const root = process.env.BENCH_ROOT!
const work = process.env.BENCH_WORK!
const entries = Number(process.env.IMPORT_BENCH_ENTRIES ?? 5_000)
const pageDir = process.env.IMPORT_BENCH_PAGE ?? join(root, 'dist')
const serverBinary = process.env.COFFERMASTER_SERVER_BIN ?? join(root, 'build/coffermaster-server')
const ACCOUNT = { name: 'Bench', email: 'bench@example.test', password: 'Tresor Bank Sommer Wiese 42' }
const LONG_TASK_AIM_MS = 200

const cleanups: (() => Promise<void> | void)[] = []
async function cleanUp(): Promise<void> {
  for (const cleanup of cleanups.splice(0).reverse()) await Promise.resolve(cleanup()).catch(() => undefined)
}
for (const signal of ['SIGINT', 'SIGTERM'] as const) process.once(signal, () => void cleanUp().finally(() => process.exit(1)))

/** Runs in the page before its own code: every long task's duration, kept for the bench to read. */
function recordLongTasks(): void {
  const tasks: number[] = []
  ;(window as unknown as { __longTasks: number[] }).__longTasks = tasks
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) tasks.push(entry.duration)
  }).observe({ type: 'longtask', buffered: true })
}

interface TaskFigures {
  longest: number
  over50: number
  over200: number
}

function summarize(tasks: number[]): TaskFigures {
  return { longest: Math.max(0, ...tasks), over50: tasks.filter((t) => t > 50).length, over200: tasks.filter((t) => t > LONG_TASK_AIM_MS).length }
}

const loadAverage = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')
const ms = (value: number) => `${value.toFixed(0)} ms`

async function main(): Promise<void> {
  if (!existsSync(join(pageDir, 'index.html'))) throw new Error(`${pageDir} holds no built page: build it first (make build)`)
  const data = existsSync('/dev/shm') ? mkdtempSync('/dev/shm/coffermaster-import-bench-') : undefined
  if (data) cleanups.push(() => rmSync(data, { recursive: true, force: true }))
  const server = await startReferenceServer({ webRoot: pageDir, binary: serverBinary, ...(data ? { data: join(data, 'var') } : {}) })
  cleanups.push(() => server.stop())
  await createFirstAdministrator(server.address, ACCOUNT)
  const browser = await launchBenchChromium(work, { viewport: { width: 1280, height: 820 }, locale: 'de-DE' })
  cleanups.push(() => browser.close())
  const { page } = browser
  page.setDefaultTimeout(120_000)
  await page.addInitScript(recordLongTasks)
  await page.goto(`${server.address}/anmelden`)
  await page.getByLabel('E-Mail').fill(ACCOUNT.email)
  await page.getByLabel('Masterpasswort', { exact: true }).fill(ACCOUNT.password)
  await page.getByRole('button', { name: 'Anmelden' }).click()
  await page.waitForURL(/\/alle(\/|$)/)
  await page.getByRole('link', { name: 'Einstellungen', exact: true }).click()
  await page.getByRole('tab', { name: 'Import und Export', exact: true }).click()
  await page.getByTestId('import-card').waitFor()
  const before = loadAverage()

  const takeTasks = () => page.evaluate(() => (window as unknown as { __longTasks: number[] }).__longTasks.splice(0))
  await takeTasks()
  const stopProfile = await profileIfAsked(browser.devtools, 'import-export')
  const file = Buffer.from(largeCsv(entries), 'utf8')
  let started = Date.now()
  await page.getByTestId('import-file').setInputFiles({ name: 'gross.csv', mimeType: 'text/csv', buffer: file })
  await page.getByTestId('import-summary').waitFor()
  const previewMs = Date.now() - started
  const previewTasks = summarize(await takeTasks())

  started = Date.now()
  await page.getByTestId('import-start').click()
  await page.getByTestId('import-reset').waitFor({ timeout: 3_600_000 })
  const importMs = Date.now() - started
  const failure = page.getByTestId('import-failure')
  const status = [(await page.getByTestId('import-progress').innerText()).trim(), ...((await failure.count()) ? [(await failure.innerText()).trim()] : [])].join(' ')
  const importTasks = summarize(await takeTasks())
  await stopProfile()

  console.log(`import-export: ${entries} entries, CSV of ${(file.length / 1024).toFixed(0)} KiB; load before ${before}, after ${loadAverage()}`)
  console.log(`import-export: result: ${status}`)
  console.log(`import-export: preview ${ms(previewMs)}; longest task ${ms(previewTasks.longest)} (${(previewTasks.longest / LONG_TASK_AIM_MS).toFixed(2)}× the ${LONG_TASK_AIM_MS} ms aim), ${previewTasks.over50} over 50 ms, ${previewTasks.over200} over ${LONG_TASK_AIM_MS} ms`)
  console.log(`import-export: import ${(importMs / 1000).toFixed(1)} s, ${(entries / (importMs / 1000)).toFixed(0)} entries/s`)
  console.log(`import-export: import longest task ${ms(importTasks.longest)} (${(importTasks.longest / LONG_TASK_AIM_MS).toFixed(2)}× the aim), ${importTasks.over50} over 50 ms, ${importTasks.over200} over ${LONG_TASK_AIM_MS} ms`)
}

main()
  .catch((error: unknown) => {
    console.error(`import-export benchmark broke: ${error instanceof Error ? (error.stack ?? error.message) : String(error)}`)
    process.exitCode = 1
  })
  .finally(cleanUp)
