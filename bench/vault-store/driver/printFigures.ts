import type { BenchFigures } from '../page/main'
import type { Measured } from '../page/stats'
import { ms, ratio } from '../../support/timings'

const HYDRATE_TARGET_MS = 500
const SEARCH_P95_TARGET_MS = 16

const both = ({ wall, cpu }: Measured) =>
  `median ${ms(wall.median)} ms (best ${ms(wall.best)}, worst ${ms(wall.worst)}, ${wall.runs} runs); main-thread CPU median ${ms(cpu.median)} ms`

export function printFigures({ userAgent, hydrate, search, firstSync }: BenchFigures): void {
  const browser = /(?:Headless)?Chrome\/[\d.]+/.exec(userAgent)?.[0] ?? userAgent
  console.log(`\n== vault-store: ${hydrate.entries} entries in ${browser}, IndexedDB on disk ==`)
  console.log('(wall-clock figures include waiting for a CPU on a loaded machine; CPU figures are the page main thread only)')

  console.log(`hydrate (read, decrypt, parse, publish): ${both(hydrate.hydrate)}`)
  console.log(`  target ${HYDRATE_TARGET_MS} ms: ratio ${ratio(hydrate.hydrate.wall.median, HYDRATE_TARGET_MS)} wall, ${ratio(hydrate.hydrate.cpu.median, HYDRATE_TARGET_MS)} CPU`)
  console.log(`  raw XChaCha20-Poly1305 over the same envelopes: ${both(hydrate.rawDecrypt)}`)
  console.log(`  hydrate / raw decryption: ${ratio(hydrate.hydrate.wall.median, hydrate.rawDecrypt.wall.median)}x wall, ${ratio(hydrate.hydrate.cpu.median, hydrate.rawDecrypt.cpu.median)}x CPU`)
  console.log(`  then the search texts, which hydrate leaves to idle time: ${both(hydrate.indexAfterwards)}`)
  console.log(`  part: database read in pages  ${both(hydrate.readInPages)}`)
  console.log(`    the same in one getAll      ${both(hydrate.readAtOnce)}`)
  console.log(`  part: opening every entry     ${both(hydrate.openEntries)}`)
  console.log(`  (seeding the local database once: ${ms(hydrate.seedMs)} ms)`)

  const { wall, cpu } = search.all
  console.log(`search, incl. snippets of the first 20 hits (${wall.runs} queries): p95 ${ms(wall.p95)} ms wall, ${ms(cpu.p95)} ms CPU; median ${ms(wall.median)} ms wall, ${ms(cpu.median)} ms CPU`)
  console.log(`  target p95 ${SEARCH_P95_TARGET_MS} ms: ratio ${ratio(wall.p95, SEARCH_P95_TARGET_MS)} wall, ${ratio(cpu.p95, SEARCH_P95_TARGET_MS)} CPU; first query after hydrate ${ms(search.first.wall)} ms wall, ${ms(search.first.cpu)} ms CPU`)
  for (const query of search.perQuery) {
    const name = JSON.stringify(query.query).padEnd(16)
    console.log(`  ${name} ${String(query.hits).padStart(6)} hits   median ${ms(query.wall).padStart(5)} ms wall, ${ms(query.cpu).padStart(5)} ms CPU   worst ${ms(query.worstWall).padStart(5)} ms wall`)
  }

  if (!firstSync) return
  console.log(`first sync of ${firstSync.entries} items from the real server until ready: ${both(firstSync.firstSync)}`)
  console.log(`  answer ${(firstSync.answerBytes / 1e6).toFixed(1)} MB`)
  console.log(`  part: the request with its JSON parse  ${both(firstSync.fetchAnswer)}`)
  console.log(`  part: storing the answer in IndexedDB  ${both(firstSync.storeAnswer)}`)
}
