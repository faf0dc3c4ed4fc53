import { writeFileSync } from 'node:fs'
import type { CDPSession } from 'playwright-core'

/**
 * Runs `step` under a performance trace written to `file`: it shows the browser's own work
 * (style, layout, paint, editing) that a CPU profile only counts as "(program)". Open the file in
 * the browser's performance panel, or list its costliest events with traceSummary.mjs.
 */
export async function traced<T>(devtools: CDPSession, file: string, step: () => Promise<T>): Promise<T> {
  const events: unknown[] = []
  const collect = ({ value }: { value: unknown[] }) => void events.push(...value)
  devtools.on('Tracing.dataCollected', collect)
  await devtools.send('Tracing.start', {
    transferMode: 'ReportEvents',
    traceConfig: { includedCategories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8.execute', 'blink', 'loading'] },
  })
  try {
    return await step()
  } finally {
    const complete = new Promise((resolve) => devtools.once('Tracing.tracingComplete', resolve))
    await devtools.send('Tracing.end')
    await complete
    devtools.off('Tracing.dataCollected', collect)
    writeFileSync(file, JSON.stringify({ traceEvents: events }))
  }
}
