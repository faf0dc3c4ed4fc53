import { snapshotPane } from './browserFloor'
import type { LibraryPage } from './libraryPage'

export interface OpenClick {
  /** Click to the painted detail of the clicked entry. */
  total: number
  /** Click until the detail is in the document (selection, route change, detail render). */
  render: number
  paint: number
  cpu: number
}

/**
 * Clicks rows of the list of all entries one after the other, half of them at the top and half in
 * the middle of the list, each time until the clicked entry's detail is painted. Keeps each painted
 * detail in `drawn`, for the browser's floor.
 */
export async function measureOpen(library: LibraryPage, clicks: number, drawn: string[] = []): Promise<OpenClick[]> {
  const results: OpenClick[] = []
  await library.showAllEntries()
  for (let k = 0; k < clicks; k++) {
    const id = await library.armRowOpen(k, clicks)
    const open = () =>
      library.measureCpu(async () => {
        await library.page.locator(`[role="option"][data-entry-id="${id}"]`).click()
        return library.settled()
      })
    const { result: painted, cpu } = k === clicks - 1 ? await library.profiled('open', open) : await open()
    const clicked: number[] = await library.probe((probe) => probe.clicks)
    const at = clicked[clicked.length - 1] ?? NaN
    results.push({ total: painted.painted - at, render: painted.dom - at, paint: painted.painted - painted.dom, cpu })
    drawn.push(await library.page.evaluate(snapshotPane))
    await library.quiet()
  }
  return results
}
