import type { LibraryPage } from './libraryPage'
import type { LongFrame, ScrollFrame } from './probe'

export interface ScrollFigures {
  stepPx: number
  frames: ScrollFrame[]
  setSize: number
  scrollHeight: number
  /** Main-thread CPU over the whole scroll. */
  cpu: number
  longFrames: LongFrame[]
}

/**
 * Scrolls the list of all entries from the first row to the last, `stepPx` further in every
 * animation frame (a fast drag of the scroll bar: every frame shows rows not rendered before).
 */
export async function measureScroll(library: LibraryPage, stepPx: number): Promise<ScrollFigures> {
  await library.showAllEntries()
  await library.probe((probe) => probe.reset())
  const { result: run, cpu } = await library.profiled('scroll', () =>
    library.measureCpu(() => library.page.evaluate((step) => window.__bench.scrollThrough(step), stepPx)),
  )
  const longFrames = await library.probe((probe) => probe.longFrames)
  return { stepPx, ...run, cpu, longFrames }
}
