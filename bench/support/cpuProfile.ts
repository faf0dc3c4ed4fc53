import { writeFile } from 'node:fs/promises'
import { join } from 'node:path'
import type { CDPSession } from 'playwright-core'

async function startProfile(devtools: CDPSession): Promise<void> {
  await devtools.send('Profiler.enable')
  await devtools.send('Profiler.setSamplingInterval', { interval: 200 })
  await devtools.send('Profiler.start')
}

async function writeProfile(devtools: CDPSession, folder: string, name: string): Promise<string> {
  const { profile } = await devtools.send('Profiler.stop')
  const file = join(folder, `${name}.cpuprofile`)
  await writeFile(file, JSON.stringify(profile))
  return file
}

/**
 * Runs `step`; with a `folder`, records a CPU profile of the page's main thread around it into
 * `<name>.cpuprofile` there (for finding where the time goes: the sampler slows the page, so
 * figures of profiled steps are not comparable). Without a folder, just runs the step. Open the
 * file in the browser's developer tools, or list its long stretches with profileStretches.mjs.
 */
export async function profiled<T>(devtools: CDPSession, folder: string | undefined, name: string, step: () => Promise<T>): Promise<T> {
  if (!folder) return step()
  await startProfile(devtools)
  try {
    return await step()
  } finally {
    await writeProfile(devtools, folder, name)
  }
}

/**
 * The same for a stretch that does not fit one function: with BENCH_CPU_PROFILE set to a folder,
 * records from now until the returned function is called; without it, records nothing.
 */
export async function profileIfAsked(devtools: CDPSession, name: string): Promise<() => Promise<void>> {
  const folder = process.env.BENCH_CPU_PROFILE
  if (!folder) return async () => undefined
  await startProfile(devtools)
  return async () => console.log(`${name}: CPU profile written to ${await writeProfile(devtools, folder, name)}`)
}
