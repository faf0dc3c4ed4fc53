// Lists the long busy stretches of a main-thread CPU profile (a .cpuprofile, see cpuProfile.ts),
// each with the functions that spent its time, itself and with what it called:
//   node bench/support/profileStretches.mjs FILE [MIN_MS=50] [TOP=15]   (STRETCHES=N lists N)
// A stretch is a run of samples that are neither idle nor "(program)"; under load a descheduled
// thread stretches it, so compare its sample count, not only its length.
import { readFileSync } from 'node:fs'
const [file, minArg, topArg] = process.argv.slice(2)
const min = Number(minArg ?? 50), top = Number(topArg ?? 15)
const p = JSON.parse(readFileSync(file, 'utf8'))
const nodes = new Map(p.nodes.map((n) => [n.id, n]))
const parent = new Map()
for (const n of p.nodes) for (const c of n.children ?? []) parent.set(c, n.id)
const name = (n) => `${n.callFrame.functionName || '(anon)'} ${n.callFrame.url.split('/').pop()}:${n.callFrame.lineNumber + 1}`
const idle = (n) => ['(idle)', '(program)', '(garbage collector)'].includes(n.callFrame.functionName)
let t = p.startTime
const times = p.timeDeltas.map((d) => (t += d))
const stretches = []
let cur = null
for (let i = 0; i < p.samples.length; i++) {
  const n = nodes.get(p.samples[i])
  const busy = !idle(n) || n.callFrame.functionName === '(garbage collector)'
  if (busy) { if (!cur) cur = { start: i, end: i }; else cur.end = i }
  else if (cur) { stretches.push(cur); cur = null }
}
if (cur) stretches.push(cur)
const long = stretches.map((s) => ({ ...s, ms: (times[s.end] - times[s.start]) / 1000 })).filter((s) => s.ms >= min).sort((a, b) => b.ms - a.ms)
let totalAll = 0
const selfAll = new Map()
for (let i = 0; i < p.samples.length; i++) { const n = nodes.get(p.samples[i]); if (!idle(n)) { const k = name(n); selfAll.set(k, (selfAll.get(k) ?? 0) + 1); totalAll++ } }
console.log(`profile ${((times.at(-1) - times[0]) / 1e6).toFixed(1)} s, busy samples ${totalAll}, stretches >= ${min} ms: ${long.length}`)
console.log('overall self top:'); [...selfAll].sort((a, b) => b[1] - a[1]).slice(0, top).forEach(([k, v]) => console.log(`  ${(100 * v / totalAll).toFixed(1)}% ${k}`))
for (const s of long.slice(0, Number(process.env.STRETCHES ?? 4))) {
  const self = new Map(), total = new Map()
  const count = s.end - s.start + 1
  for (let i = s.start; i <= s.end; i++) {
    const n = nodes.get(p.samples[i])
    self.set(name(n), (self.get(name(n)) ?? 0) + 1)
    const seen = new Set()
    for (let id = n.id; id !== undefined; id = parent.get(id)) { const k = name(nodes.get(id)); if (!seen.has(k)) { seen.add(k); total.set(k, (total.get(k) ?? 0) + 1) } }
  }
  console.log(`\n== stretch ${s.ms.toFixed(0)} ms at ${((times[s.start] - times[0]) / 1e6).toFixed(2)} s, ${count} samples`)
  console.log(' self:'); [...self].sort((a, b) => b[1] - a[1]).slice(0, top).forEach(([k, v]) => console.log(`  ${(100 * v / count).toFixed(0)}% ${k}`))
  console.log(' total:'); [...total].sort((a, b) => b[1] - a[1]).slice(0, top + 10).forEach(([k, v]) => console.log(`  ${(100 * v / count).toFixed(0)}% ${k}`))
}
