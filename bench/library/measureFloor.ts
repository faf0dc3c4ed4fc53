import { virtualList, snapshotRows, takeOver, type PageSnapshots } from './browserFloor'
import type { LibraryPage } from './libraryPage'
import { SEARCH_WORDS } from './measureSearch'
import type { LongFrame, ScrollFrame } from './probe'

export interface FloorKey {
  first: boolean
  total: number
}

export interface FloorFigures {
  /** Keystroke to the painted search column, per key replayed; `first` marks the first key of a word. */
  search: FloorKey[]
  /** Click to the painted detail, per row clicked. */
  open: number[]
  scroll: { frames: ScrollFrame[]; longFrames: LongFrame[]; cpu: number }
}

/** Scroll positions at which the list's rendered rows are kept as models for the copy's rows. */
const ROW_SAMPLES = 12
const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms))

/**
 * Takes rows from the real list of all entries (shown, scrolled to the top), swaps the page for its
 * static copy and replays there the searches the real page drew; then makes the copy's list a
 * plain virtual list of every entry, replays the opens and scrolls the whole list at the same step. Ends the page's life:
 * run it last.
 */
export async function measureFloor(
  library: LibraryPage,
  snapshots: Omit<PageSnapshots, 'rows'>,
  options: { setSize: number; stepPx: number; searchRounds: number },
): Promise<FloorFigures> {
  const rows = new Set<string>()
  for (let i = 0; i < ROW_SAMPLES; i++) {
    await library.page.evaluate((top) => window.__bench.scrollListTo(top), i * 37_000)
    await sleep(200)
    for (const row of await library.page.evaluate(snapshotRows)) rows.add(row)
  }
  await library.probe((probe) => probe.scrollListTo(0))
  await sleep(200)
  await library.page.evaluate(takeOver, snapshots)
  await library.quiet()

  const search: FloorKey[] = []
  if (snapshots.searches.length > 0) {
    for (let round = 0; round < options.searchRounds; round++) {
      for (const word of SEARCH_WORDS) {
        await library.searchBox().click()
        for (let i = 0; i < word.length; i++) {
          await library.arm({ kind: 'searchShows', query: word.slice(0, i + 1) })
          await library.page.keyboard.type(word[i]!)
          const painted = await library.settled()
          const keydowns = await library.probe((probe) => probe.keydowns)
          search.push({ first: i === 0, total: painted.painted - (keydowns[0]?.at ?? NaN) })
          await sleep(40)
        }
        await library.page.keyboard.press('Escape')
        await library.quiet()
      }
    }
  }

  // Opening and scrolling in the list of every entry, kept virtual by the copy's own few lines.
  await library.page.evaluate(virtualList, { rows: [...rows], setSize: options.setSize })
  await library.quiet()
  const open: number[] = []
  for (let k = 0; k < snapshots.details.length; k++) {
    const id = await library.armRowOpen(k, snapshots.details.length)
    await library.page.locator(`[role="option"][data-entry-id="${id}"]`).click()
    const painted = await library.settled()
    const clicks = await library.probe((probe) => probe.clicks)
    open.push(painted.painted - (clicks[clicks.length - 1] ?? NaN))
    await library.quiet()
  }

  await library.probe((probe) => probe.scrollListTo(0))
  await library.quiet()
  await library.probe((probe) => probe.reset())
  const { result: run, cpu } = await library.measureCpu(() => library.page.evaluate((step) => window.__bench.scrollThrough(step), options.stepPx))
  const longFrames = await library.probe((probe) => probe.longFrames)
  return { search, open, scroll: { frames: run.frames, longFrames, cpu } }
}
