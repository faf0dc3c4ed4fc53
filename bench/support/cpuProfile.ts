import { writeFile } from 'node:fs/promises'
import { join } from 'node:path'
import type { CDPSession } from 'playwright-core'

/**
 * Runs `step`; with a `folder`, records a CPU profile of the page's main thread around it into
 * `<name>.cpuprofile` there (for finding where the time goes: the sampler slows the page, so
 * figures of profiled steps are not comparable). Without a folder, just runs the step.
 */
export async function profiled<T>(devtools: CDPSession, folder: string | undefined, name: string, step: () => Promise<T>): Promise<T> {
  if (!folder) return step()
  await devtools.send('Profiler.enable')
  await devtools.send('Profiler.setSamplingInterval', { interval: 200 })
  await devtools.send('Profiler.start')
  try {
    return await step()
  } finally {
    const { profile } = await devtools.send('Profiler.stop')
    await writeFile(join(folder, `${name}.cpuprofile`), JSON.stringify(profile))
  }
}
