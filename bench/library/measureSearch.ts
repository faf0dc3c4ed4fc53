import { snapshotColumn, snapshotPane, type SearchSnapshot } from './browserFloor'
import type { LibraryPage } from './libraryPage'

/** Words of the bench mix: a title word, a note word, a user name and a website part. */
export const SEARCH_WORDS = ['bank', 'zugang', 'person4242', 'example']
/** Later keys are searched this long after the last change; the first key after an empty text at once. */
export const SEARCH_DEBOUNCE_MS = 150
/** The pause after a key's result is painted before the next key. */
const BETWEEN_KEYS_MS = 40

export interface SearchKey {
  word: string
  query: string
  /** The first key after an empty text, applied at once. */
  first: boolean
  /** Keystroke to the painted frame showing its result. */
  total: number
  /** `total` less the wait the debounce rule prescribes (0 for the first key): the figure against the target. */
  beyondWait: number
  /** Keystroke until the field's handler and its updates ran. */
  inputHandled: number
  /** After the handler and the rule's wait, until the result is in the document (timer, route, search, render). */
  searchAndRender: number
  paint: number
  cpu: number
}

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms))

/**
 * Types each word into the sidebar's search box key by key, then clears the box with Escape. Keeps
 * in `drawn` what the page painted for each query (once), for the browser's floor.
 */
export async function measureSearch(library: LibraryPage, rounds: number, drawn: SearchSnapshot[] = []): Promise<SearchKey[]> {
  const keys: SearchKey[] = []
  const { page } = library
  for (let round = 0; round < rounds; round++) {
    for (const word of SEARCH_WORDS) {
      await library.showAllEntries()
      await library.searchBox().click()
      for (let i = 0; i < word.length; i++) {
        const query = word.slice(0, i + 1)
        await library.arm({ kind: 'searchShows', query })
        const type = () =>
          library.measureCpu(async () => {
            await page.keyboard.type(word[i]!)
            return library.settled()
          })
        // The last round's first word is profiled key by key when profiles are asked for.
        const profileName = round === rounds - 1 && word === SEARCH_WORDS[0] ? `search-${query}` : null
        const { result: painted, cpu } = profileName ? await library.profiled(profileName, type) : await type()
        const seen = await library.probe((probe) => ({ keydowns: probe.keydowns, handled: probe.inputsHandled }))
        const at = seen.keydowns[0]?.at ?? NaN
        const handled = seen.handled[0] ?? NaN
        const wait = i === 0 ? 0 : SEARCH_DEBOUNCE_MS
        keys.push({
          word,
          query,
          first: i === 0,
          total: painted.painted - at,
          beyondWait: painted.painted - at - wait,
          inputHandled: handled - at,
          searchAndRender: painted.dom - handled - wait,
          paint: painted.painted - painted.dom,
          cpu,
        })
        if (!drawn.some((snapshot) => snapshot.query === query)) {
          drawn.push({ query, column: await page.evaluate(snapshotColumn), pane: await page.evaluate(snapshotPane) })
        }
        await sleep(BETWEEN_KEYS_MS)
      }
      await page.keyboard.press('Escape')
      await page.waitForURL(/\/alle(\/|$)/)
    }
  }
  return keys
}
