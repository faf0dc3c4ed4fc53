// Sums the page's main-thread events of a performance trace (trace.ts) by name, longest first:
//   node bench/support/traceSummary.mjs FILE [WITHIN] [TOP=30]
// With WITHIN (an event name such as TypingCommand::InsertText or WebFrameWidgetImpl::BeginMainFrame),
// only the events inside those events count, to see what a step of the browser's own spends.
// Nested events are counted in their own line and in their parents' lines alike.
import { readFileSync } from 'node:fs'

const [file, within, topArg] = process.argv.slice(2)
const top = Number(topArg ?? 30)
const events = JSON.parse(readFileSync(file, 'utf8')).traceEvents
const threadNames = new Map(events.filter((e) => e.name === 'thread_name').map((e) => [`${e.pid}:${e.tid}`, e.args.name]))
const main = events
  .filter((e) => e.ph === 'X' && threadNames.get(`${e.pid}:${e.tid}`) === 'CrRendererMain')
  .sort((a, b) => a.ts - b.ts)
const end = (e) => e.ts + (e.dur ?? 0)
const outer = within ? main.filter((e) => e.name === within) : []
const counted = within ? main.filter((e) => e.name !== within && outer.some((o) => e.ts >= o.ts && end(e) <= end(o))) : main
if (within) console.log(`${within}: ${outer.length} times, ${(outer.reduce((sum, e) => sum + e.dur, 0) / 1000).toFixed(1)} ms`)
const byName = new Map()
for (const e of counted) {
  const sum = byName.get(e.name) ?? { count: 0, ms: 0, cpu: 0 }
  sum.count++
  sum.ms += (e.dur ?? 0) / 1000
  sum.cpu += (e.tdur ?? 0) / 1000
  byName.set(e.name, sum)
}
console.log('    wall ms   thread ms  count  event')
for (const [name, sum] of [...byName].sort((a, b) => b[1].ms - a[1].ms).slice(0, top)) {
  console.log(`${sum.ms.toFixed(1).padStart(11)} ${sum.cpu.toFixed(1).padStart(11)} ${String(sum.count).padStart(6)}  ${name}`)
}
