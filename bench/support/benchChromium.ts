import { mkdtemp } from 'node:fs/promises'
import { join } from 'node:path'
import { chromium, type BrowserContext, type CDPSession, type Page } from 'playwright-core'
import { chromiumLaunchOptions } from '../../tests/e2e/web/playwright.config'

export interface BenchChromium {
  context: BrowserContext
  page: Page
  devtools: CDPSession
  /** CPU milliseconds the page's main thread has used so far (the renderer's ThreadTime). */
  mainThreadCpuMs: () => Promise<number>
  close: () => Promise<void>
}

/**
 * Debian's Chromium, started as the browser end-to-end suite starts it, with a persistent
 * profile in `work` so that IndexedDB lies on disk as in the desktop shell's named profile. The
 * main thread's CPU time is read over the DevTools protocol: the machine is shared and loaded,
 * and wall-clock time there mostly measures the wait for a CPU.
 */
export async function launchBenchChromium(work: string, options: { viewport?: { width: number; height: number }; locale?: string } = {}): Promise<BenchChromium> {
  const profile = await mkdtemp(join(work, 'profile-'))
  const context = await chromium.launchPersistentContext(profile, { ...chromiumLaunchOptions, headless: true, ...options })
  try {
    const page = context.pages()[0] ?? (await context.newPage())
    const devtools = await context.newCDPSession(page)
    await devtools.send('Performance.enable')
    const mainThreadCpuMs = async () => {
      const { metrics } = await devtools.send('Performance.getMetrics')
      return (metrics.find((metric) => metric.name === 'ThreadTime')?.value ?? NaN) * 1000
    }
    return { context, page, devtools, mainThreadCpuMs, close: () => context.close() }
  } catch (error) {
    await context.close()
    throw error
  }
}
