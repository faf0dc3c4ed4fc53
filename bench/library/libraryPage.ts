import { join } from 'node:path'
import type { Page } from 'playwright-core'
import type { BenchChromium } from '../support/benchChromium'
import { profiled } from '../support/cpuProfile'
import { traced } from '../support/trace'
import { installProbe, type BenchProbe, type Painted, type ProbeTarget } from './probe'
import { BENCH_ACCOUNT } from './seedLibrary'

/** Quiet means: the main thread used less than this share of a CPU over two windows in a row. */
const QUIET_WINDOW_MS = 500
const QUIET_CPU_SHARE = 0.08
/** After an unlock the page computes its security report over every password: minutes at 10,000. */
const QUIET_TIMEOUT_MS = 600_000
const SETTLE_TIMEOUT_MS = 120_000

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms))

/**
 * The real page in the bench's Chromium, used as a person uses it (forms, buttons, keys, clicks),
 * with the probe recording what the page did and a main-thread CPU clock beside the wall clock.
 */
export class LibraryPage {
  readonly page: Page
  private cpuOverhead = 0

  constructor(
    private readonly browser: BenchChromium,
    private readonly baseUrl: string,
  ) {
    this.page = browser.page
  }

  async install(): Promise<void> {
    // A machine under load takes seconds for steps that usually take milliseconds.
    this.page.setDefaultTimeout(SETTLE_TIMEOUT_MS)
    await this.page.addInitScript(installProbe)
    // What reading the CPU clock around a step costs the main thread by itself.
    const empty: number[] = []
    for (let i = 0; i < 11; i++) empty.push((await this.measureCpu(() => this.page.evaluate(() => 0))).cpu)
    this.cpuOverhead = empty.sort((a, b) => a - b)[5]!
  }

  cpuNow(): Promise<number> {
    return this.browser.mainThreadCpuMs()
  }

  /** Runs a step and gives the main thread's CPU milliseconds it took (less the clock's own cost). */
  async measureCpu<T>(step: () => Promise<T>): Promise<{ result: T; cpu: number }> {
    const before = await this.cpuNow()
    const result = await step()
    return { result, cpu: Math.max(0, (await this.cpuNow()) - before - this.cpuOverhead) }
  }

  /**
   * With `LIBRARY_BENCH_PROFILE_DIR` set, records a CPU profile of the page's main thread around
   * the step into `<name>.cpuprofile` there (for finding where the time goes; the sampler slows
   * the page, so figures of profiled steps are not comparable). Without it, just runs the step.
   */
  profiled<T>(name: string, step: () => Promise<T>): Promise<T> {
    const folder = process.env.LIBRARY_BENCH_PROFILE_DIR
    // With LIBRARY_BENCH_TRACE=1, a performance trace instead of the CPU profile.
    if (folder && process.env.LIBRARY_BENCH_TRACE === '1') return traced(this.browser.devtools, join(folder, `${name}.trace.json`), step)
    return profiled(this.browser.devtools, folder, name, step)
  }

  /**
   * Waits until the page's main thread has nothing left to do (background work after a step);
   * gives the wall-clock and CPU milliseconds it waited.
   */
  async quiet(timeoutMs = QUIET_TIMEOUT_MS): Promise<{ wall: number; cpu: number }> {
    const deadline = Date.now() + timeoutMs
    let calm = 0
    let last = await this.cpuNow()
    const started = Date.now()
    const first = last
    const shares: number[] = []
    while (calm < 2 && Date.now() < deadline) {
      await sleep(QUIET_WINDOW_MS)
      const current = await this.cpuNow()
      shares.push((current - last) / QUIET_WINDOW_MS)
      calm = current - last < QUIET_WINDOW_MS * QUIET_CPU_SHARE ? calm + 1 : 0
      last = current
    }
    if (process.env.LIBRARY_BENCH_DEBUG) console.log(`quiet after ${Date.now() - started} ms: ${shares.map((s) => s.toFixed(2)).join(' ')}`)
    return { wall: Date.now() - started, cpu: last - first }
  }

  /**
   * Waits until the security report has rated every password (it starts again after every unlock,
   * with a worker of its own) and the page is quiet; gives the seconds it waited. The report's state
   * is read from the page's store, as no screen tells a finished report from a partial one.
   */
  async securityReportDone(): Promise<number> {
    const started = Date.now()
    await this.page.waitForFunction(
      () => {
        type Stores = { _s: Map<string, { computing?: boolean }> }
        const app = (document.querySelector('#app') as (Element & { __vue_app__?: { config: { globalProperties: { $pinia?: Stores } } } }) | null)?.__vue_app__
        const stores = app?.config.globalProperties.$pinia?._s
        if (!stores) throw new Error('the page shows no store of its own to read the security report from')
        return stores.get('health')?.computing === false
      },
      undefined,
      { polling: 500, timeout: QUIET_TIMEOUT_MS },
    )
    await this.quiet()
    return (Date.now() - started) / 1000
  }

  probe<T>(read: (probe: BenchProbe) => T | Promise<T>): Promise<T> {
    return this.page.evaluate(`(${read.toString()})(window.__bench)`) as Promise<T>
  }

  async arm(target: ProbeTarget): Promise<void> {
    await this.page.evaluate((given) => {
      window.__bench.reset()
      window.__bench.arm(given)
    }, target)
  }

  settled(): Promise<Painted> {
    return this.page.evaluate((timeout) => window.__bench.settled(timeout), SETTLE_TIMEOUT_MS)
  }

  firstRow() {
    return this.page.getByRole('listbox').getByRole('option').first()
  }

  /**
   * Picks the row to open as the `k`-th of `count` clicks (the first half at the top of the list,
   * the second half in its middle), arms the probe for its detail and gives its id.
   */
  async armRowOpen(k: number, count: number): Promise<string> {
    if (k === Math.floor(count / 2)) {
      await this.probe((probe) => probe.scrollListTo(300_000))
      await this.quiet()
    }
    const candidates: string[] = await this.probe((probe) => probe.visibleRowIds())
    const id = candidates[k % candidates.length]
    if (!id) throw new Error('the list shows no row to click')
    const previousTitle: string = await this.probe((probe) => probe.detailTitle())
    await this.arm({ kind: 'detailOf', id, previousTitle })
    return id
  }

  /** Signs in through the sign-in form and waits for the first sync to fill the list. */
  async signIn(): Promise<void> {
    await this.page.goto(`${this.baseUrl}/anmelden`)
    await this.page.getByLabel('E-Mail').fill(BENCH_ACCOUNT.email)
    await this.page.getByLabel('Masterpasswort', { exact: true }).fill(BENCH_ACCOUNT.password)
    await this.page.getByRole('button', { name: 'Anmelden' }).click()
    await this.page.waitForURL(/\/alle(\/|$)/, { timeout: SETTLE_TIMEOUT_MS })
    await this.firstRow().waitFor({ timeout: 600_000 })
    await this.quiet()
  }

  /** Locks with the sidebar's button and waits for the lock screen's password field. */
  async lock(): Promise<void> {
    await this.page.getByRole('button', { name: /^App sperren/ }).click()
    await this.passwordField().waitFor()
    await this.quiet()
  }

  passwordField() {
    return this.page.getByLabel('Masterpasswort', { exact: true })
  }

  searchBox() {
    return this.page.getByRole('search').getByRole('searchbox')
  }

  /** Back to all entries, scrolled to the top, with nothing running. */
  async showAllEntries(): Promise<void> {
    if (!/\/alle(\/|$)/.test(new URL(this.page.url()).pathname)) {
      await this.page.getByRole('link', { name: /^Alle Einträge/ }).first().click()
      await this.page.waitForURL(/\/alle(\/|$)/)
    }
    await this.firstRow().waitFor()
    await this.probe((probe) => probe.scrollListTo(0))
    await this.quiet()
  }
}
