import { writeFileSync } from 'node:fs'
import { join } from 'node:path'
import type { CDPSession } from 'playwright-core'

/**
 * With BENCH_CPU_PROFILE set to a folder, records the page's main thread from now until the
 * returned function is called and writes `<name>.cpuprofile` there (open it in the browser's
 * developer tools, or list its long stretches with bench/support/profileStretches.mjs). Without
 * it, records nothing: profiling slows the page and would change the figures.
 */
export async function profileIfAsked(devtools: CDPSession, name: string): Promise<() => Promise<void>> {
  const folder = process.env.BENCH_CPU_PROFILE
  if (!folder) return async () => undefined
  await devtools.send('Profiler.enable')
  await devtools.send('Profiler.start')
  return async () => {
    const { profile } = await devtools.send('Profiler.stop')
    const file = join(folder, `${name}.cpuprofile`)
    writeFileSync(file, JSON.stringify(profile))
    console.log(`${name}: CPU profile written to ${file}`)
  }
}
