import type { BenchFigures } from '../page/main'
import type { Timings } from '../page/stats'

const HYDRATE_TARGET_MS = 500
const SEARCH_P95_TARGET_MS = 16

const ms = (value: number) => (value >= 100 ? value.toFixed(0) : value.toFixed(1))
const spread = (t: Timings) => `median ${ms(t.median)} ms (best ${ms(t.best)}, worst ${ms(t.worst)}, ${t.runs} runs)`
const ratio = (value: number, base: number) => (value / base).toFixed(2)

export function printFigures({ userAgent, hydrate, search, firstSync }: BenchFigures): void {
  const browser = /(?:Headless)?Chrome\/[\d.]+/.exec(userAgent)?.[0] ?? userAgent
  console.log(`\n== vault-store: ${hydrate.entries} entries in ${browser}, IndexedDB on disk ==`)

  console.log(`hydrate (read, decrypt, parse, index, publish): ${spread(hydrate.hydrate)}`)
  console.log(`  target ${HYDRATE_TARGET_MS} ms, ratio ${ratio(hydrate.hydrate.median, HYDRATE_TARGET_MS)}`)
  console.log(`  raw XChaCha20-Poly1305 over the same envelopes: ${spread(hydrate.rawDecrypt)}`)
  console.log(`  hydrate / raw decryption: ${ratio(hydrate.hydrate.median, hydrate.rawDecrypt.median)}x`)
  console.log(`  parts: database read ${ms(hydrate.readVault.median)} ms, opening every entry ${ms(hydrate.openEntries.median)} ms (medians)`)
  console.log(`  (seeding the local database once: ${ms(hydrate.seedMs)} ms)`)

  console.log(`search, incl. snippets of the first 20 hits: median ${ms(search.all.median)} ms, p95 ${ms(search.all.p95)} ms, worst ${ms(search.all.worst)} ms (${search.all.runs} queries)`)
  console.log(`  target p95 ${SEARCH_P95_TARGET_MS} ms, ratio ${ratio(search.all.p95, SEARCH_P95_TARGET_MS)}; first query after hydrate ${ms(search.firstMs)} ms`)
  for (const { query, hits, median, worst } of search.perQuery) {
    console.log(`  ${JSON.stringify(query).padEnd(16)} ${String(hits).padStart(6)} hits   median ${ms(median).padStart(5)} ms   worst ${ms(worst).padStart(5)} ms`)
  }

  if (!firstSync) return
  console.log(`first sync from the real server until ready: ${spread(firstSync.firstSync)}`)
  console.log(`  answer ${(firstSync.answerBytes / 1e6).toFixed(1)} MB for ${firstSync.entries} items; the request with its JSON parse alone: median ${ms(firstSync.fetchAnswer.median)} ms`)
}
