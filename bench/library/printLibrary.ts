import { ms, ratio, timings, type Timings } from '../support/timings'
import type { FloorFigures } from './measureFloor'
import type { OpenClick } from './measureOpen'
import type { ScrollFigures } from './measureScroll'
import type { SearchKey } from './measureSearch'
import type { UnlockFigures, UnlockRound } from './measureUnlock'
import type { LongFrame } from './probe'

export const TARGETS = { unlockMs: 700, searchP95Ms: 50, frameMs: 32, renderedRows: 60, openP95Ms: 50 }

export interface LibraryFigures {
  /** Seconds the steps after unlocking waited for the security report; null when they did not. */
  reportWait: number | null
  browser: string
  entries: number
  load: { before: string; after: string }
  unlock: UnlockFigures | null
  search: SearchKey[] | null
  scroll: ScrollFigures | null
  open: OpenClick[] | null
  floor: FloorFigures | null
}

const of = <T>(rows: readonly T[], pick: (row: T) => number): Timings => timings(rows.map(pick).filter((value) => !Number.isNaN(value)))
const medianLine = (t: Timings) => `median ${ms(t.median)} ms (best ${ms(t.best)}, worst ${ms(t.worst)}, ${t.runs} runs)`
const p95Line = (t: Timings) => `p95 ${ms(t.p95)} ms, median ${ms(t.median)} ms (worst ${ms(t.worst)}, ${t.runs} runs)`
const frameLine = (frame: LongFrame | null) =>
  frame ? `${ms(frame.duration)} ms${frame.scripts.length ? ` (${frame.scripts.map((s) => `${s.source} ${ms(s.duration)} ms`).join('; ')})` : ''}` : 'none over 50 ms'

function printUnlock({ rounds, afterwards }: UnlockFigures): void {
  const total = of(rounds, (r) => r.total)
  const cpu = of(rounds, (r) => r.cpu)
  console.log(`unlock to the first painted list row, after key derivation: ${medianLine(total)}; main-thread CPU median ${ms(cpu.median)} ms`)
  console.log(`  target ${TARGETS.unlockMs} ms: ratio ${ratio(total.median, TARGETS.unlockMs)} wall, ${ratio(cpu.median, TARGETS.unlockMs)} CPU (CPU from the Enter key; the derivation runs in a worker)`)
  console.log(`  part: keys opened, until the first local read        median ${ms(of(rounds, (r) => r.beforeRead).median)} ms`)
  console.log(`  part: reading and opening the local copy              median ${ms(of(rounds, (r) => r.readAndOpen).median)} ms (${rounds[0]?.entryReads ?? 0} reads of entries)`)
  console.log(`    of which the database's answers, request to answer   median ${ms(of(rounds, (r) => r.databaseWait).median)} ms (the page opens one answer while the next is read)`)
  console.log(`  part: after the last read until a row is in the page  median ${ms(of(rounds, (r) => r.publishAndRender).median)} ms (publish, route change, first render)`)
  console.log(`  part: until painted                                   median ${ms(of(rounds, (r) => r.paint).median)} ms`)
  console.log(`  (key derivation itself, not counted: median ${ms(of(rounds, (r) => r.derivation).median)} ms)`)
  const longest = [...rounds].sort((a, b) => (b.longestFrame?.duration ?? 0) - (a.longestFrame?.duration ?? 0))[0]?.longestFrame ?? null
  console.log(`  longest animation frame during an unlock: ${frameLine(longest)}`)
  console.log(`  after the row is painted, the page works on for ${(afterwards.wall / 1000).toFixed(0)} s using ${(afterwards.cpu / 1000).toFixed(1)} s of main-thread CPU (security report)`)
}

function printSearch(keys: SearchKey[]): void {
  const beyond = of(keys, (k) => k.beyondWait)
  const cpu = of(keys, (k) => k.cpu)
  const first = keys.filter((k) => k.first)
  const later = keys.filter((k) => !k.first)
  console.log(`search typed key by key (${keys.length} keys of ${[...new Set(keys.map((k) => JSON.stringify(k.word)))].join(', ')}):`)
  console.log(`  keystroke to the painted result, beyond the debounce's own wait: ${p95Line(beyond)}; main-thread CPU per key p95 ${ms(cpu.p95)} ms, median ${ms(cpu.median)} ms`)
  console.log(`  target p95 ${TARGETS.searchP95Ms} ms: ratio ${ratio(beyond.p95, TARGETS.searchP95Ms)} wall, ${ratio(cpu.p95, TARGETS.searchP95Ms)} CPU`)
  if (first.length) console.log(`  first keys (applied at once): ${p95Line(of(first, (k) => k.total))}; CPU p95 ${ms(of(first, (k) => k.cpu).p95)} ms`)
  if (later.length) {
    console.log(`  later keys (searched ${150} ms after the key): keystroke to painted ${p95Line(of(later, (k) => k.total))}`)
    console.log(`    beyond the wait ${p95Line(of(later, (k) => k.beyondWait))}; CPU p95 ${ms(of(later, (k) => k.cpu).p95)} ms`)
  }
  console.log(`  part: the field's handler and its updates   ${p95Line(of(keys, (k) => k.inputHandled))}`)
  console.log(`  part: timer, route, search and render       ${p95Line(of(keys, (k) => k.searchAndRender))}`)
  console.log(`  part: until painted                         ${p95Line(of(keys, (k) => k.paint))}`)
  const worst = [...keys].sort((a, b) => b.beyondWait - a.beyondWait).slice(0, 3)
  console.log(`  slowest keys: ${worst.map((k) => `${JSON.stringify(k.query)} ${ms(k.beyondWait)} ms (CPU ${ms(k.cpu)} ms)`).join(', ')}`)
}

function printScroll(scroll: ScrollFigures): void {
  const intervals = frameIntervals(scroll.frames)
  const frames = timings(intervals)
  const over = intervals.filter((interval) => interval > TARGETS.frameMs).length
  const rows = Math.max(...scroll.frames.map((frame) => frame.rows))
  const reached = scroll.frames[scroll.frames.length - 1]!.lastPosition
  const duration = scroll.frames[scroll.frames.length - 1]!.at - scroll.frames[0]!.at
  console.log(`scrolling all ${scroll.setSize} rows (${(scroll.scrollHeight / 1000).toFixed(0)},000 px, ${scroll.stepPx} px per frame, ${intervals.length} frames in ${ms(duration)} ms, last row ${reached}):`)
  console.log(`  longest frame ${ms(frames.worst)} ms; p95 ${ms(frames.p95)} ms, median ${ms(frames.median)} ms; ${over} frames over ${TARGETS.frameMs} ms`)
  console.log(`  target ${TARGETS.frameMs} ms: ratio ${ratio(frames.worst, TARGETS.frameMs)} (longest), ${ratio(frames.p95, TARGETS.frameMs)} (p95)`)
  console.log(`  rendered rows at most ${rows}: limit under ${TARGETS.renderedRows}, ratio ${ratio(rows, TARGETS.renderedRows)}`)
  console.log(`  main-thread CPU ${ms(scroll.cpu)} ms in all, ${ms(scroll.cpu / Math.max(1, intervals.length))} ms per frame`)
  const longest = [...scroll.longFrames].sort((a, b) => b.duration - a.duration)[0] ?? null
  console.log(`  animation frames over 50 ms: ${scroll.longFrames.length}; longest ${frameLine(longest)}`)
}

function printOpen(clicks: OpenClick[]): void {
  const total = of(clicks, (c) => c.total)
  const cpu = of(clicks, (c) => c.cpu)
  console.log(`opening an entry from the list, click to painted detail: ${p95Line(total)}; main-thread CPU p95 ${ms(cpu.p95)} ms, median ${ms(cpu.median)} ms`)
  console.log(`  target p95 ${TARGETS.openP95Ms} ms: ratio ${ratio(total.p95, TARGETS.openP95Ms)} wall, ${ratio(cpu.p95, TARGETS.openP95Ms)} CPU`)
  console.log(`  part: selection, route change and detail render  ${p95Line(of(clicks, (c) => c.render))}`)
  console.log(`  part: until painted                              ${p95Line(of(clicks, (c) => c.paint))}`)
}

function frameIntervals(frames: readonly { at: number }[]): number[] {
  return frames.slice(1).map((frame, i) => frame.at - frames[i]!.at)
}

/** The browser alone against the target and against the page's own figure for the same step. */
function printFloor(floor: FloorFigures, page: LibraryFigures): void {
  console.log(`the browser alone: a static copy of the page replaying what the page drew, no code of the page's in between:`)
  if (floor.search.length) {
    const search = of(floor.search, (k) => k.total)
    const pageKeys = page.search ?? []
    const pageP95 = of(pageKeys, (k) => k.beyondWait).p95
    console.log(`  search, keystroke to the painted column: ${p95Line(search)}; p95/target ${ratio(search.p95, TARGETS.searchP95Ms)}; the page's p95 beyond the wait ${ms(pageP95)} ms`)
    // The first key of a word changes the route and replaces the whole list and detail; later keys change less.
    for (const first of [true, false]) {
      const floorKeys = of(floor.search.filter((k) => k.first === first), (k) => k.total)
      const pageFigures = of(pageKeys.filter((k) => k.first === first), (k) => k.beyondWait)
      console.log(`    ${first ? 'first keys' : 'later keys'}: ${p95Line(floorKeys)}; the page's beyond the wait p95 ${ms(pageFigures.p95)} ms, median ${ms(pageFigures.median)} ms`)
    }
  }
  if (floor.open.length) {
    const open = timings(floor.open)
    const pageP95 = page.open ? of(page.open, (c) => c.total).p95 : NaN
    console.log(`  opening an entry, click to the painted detail: ${p95Line(open)}; p95/target ${ratio(open.p95, TARGETS.openP95Ms)}; the page's p95 ${ms(pageP95)} ms`)
  }
  const intervals = frameIntervals(floor.scroll.frames)
  if (intervals.length) {
    const frames = timings(intervals)
    const over = intervals.filter((interval) => interval > TARGETS.frameMs).length
    const pageWorst = page.scroll ? timings(frameIntervals(page.scroll.frames)).worst : NaN
    const pageCpu = page.scroll ? page.scroll.cpu / Math.max(1, frameIntervals(page.scroll.frames).length) : NaN
    console.log(`  scrolling every row (a virtual list in plain code): longest frame ${ms(frames.worst)} ms, p95 ${ms(frames.p95)} ms, median ${ms(frames.median)} ms; ${over} of ${intervals.length} frames over ${TARGETS.frameMs} ms; longest/target ${ratio(frames.worst, TARGETS.frameMs)}; the page's longest ${ms(pageWorst)} ms`)
    console.log(`    main-thread CPU ${ms(floor.scroll.cpu / intervals.length)} ms per frame; the page's ${ms(pageCpu)} ms`)
    const longest = [...floor.scroll.longFrames].sort((a, b) => b.duration - a.duration)[0] ?? null
    console.log(`    animation frames over 50 ms: ${floor.scroll.longFrames.length}; longest ${frameLine(longest)}`)
  }
}

export function printLibraryFigures(figures: LibraryFigures): void {
  console.log(`\n== library: ${figures.entries} entries in ${figures.browser}, the built page from the real server, IndexedDB on disk ==`)
  console.log(`(load average ${figures.load.before} before, ${figures.load.after} after; wall-clock figures include waiting for a CPU, CPU figures are the page's main thread only)`)
  if (figures.unlock) printUnlock(figures.unlock)
  console.log(
    figures.reportWait === null
      ? `(the steps below ran while the security report may still have been rating passwords in its worker)`
      : `(the steps below ran after the security report had rated every password: waited ${figures.reportWait.toFixed(0)} s for it after the last unlock or sign-in)`,
  )
  if (figures.search) printSearch(figures.search)
  if (figures.scroll) printScroll(figures.scroll)
  if (figures.open) printOpen(figures.open)
  if (figures.floor) printFloor(figures.floor, figures)
}
