/**
 * The browser's own share of the library's steps: after the real measurements, the live app's
 * element is swapped for a static copy of itself (the live one, detached, draws nowhere), and the
 * copy replays what the page drew — the same rows, the same search columns and the same details,
 * as HTML — on the same keys, clicks and scrolling, with no code of the page's in between. What a
 * step costs there (history calls, parsing, style, layout, paint, raster) is what any page showing
 * that screen pays in this browser on this machine. Every function here runs in the page, so each
 * is self-contained (Playwright sends it as source text).
 */

/** What the page drew during the real measurements, kept for the replay. */
export interface PageSnapshots {
  /** Rows of the list of all entries, as rendered (cycled to the list's full length). */
  rows: string[]
  /** The right pane's content after each opened entry, in the order opened. */
  details: string[]
  /** For every key typed: its query, the list column and the right pane as painted for it. */
  searches: SearchSnapshot[]
}

export interface SearchSnapshot {
  query: string
  column: string
  pane: string
}

/** The rows the list has rendered now. */
export const snapshotRows = (): string[] => [...document.querySelectorAll(`[role="listbox"] [role="option"]`)].map((row) => row.outerHTML)

/** The right pane's content now (the detail, the editor or a message). */
export const snapshotPane = (): string => document.querySelector('.library__content')?.innerHTML ?? ''

/** The list column now: header, filter and rendered rows. */
export const snapshotColumn = (): string => document.querySelector('section.list-column')?.outerHTML ?? ''

/**
 * Replaces the live app by its static copy and wires the replay: a click on a row selects it, adds
 * a history entry as the router does (replacing the current one, then pushing) and shows the next
 * snapshot detail; a key in the search box shows the snapshot column and pane of its query, pushing
 * the search route on the first key; Escape goes back to the list of all entries as copied.
 */
export function takeOver(snapshots: Omit<PageSnapshots, 'rows'>): void {
  const selected = 'entry-list__row--selected'
  const live = document.querySelector('#app')
  if (!live) throw new Error('no app element to copy')
  const copy = live.cloneNode(true) as HTMLElement
  live.replaceWith(copy)
  const base = location.pathname.replace(/\/(alle|suche)(\/[^/]*)?$/, '')
  const column = () => copy.querySelector('section.list-column')!
  const pane = () => copy.querySelector('.library__content')!
  const allColumn = column()

  let nextDetail = 0
  copy.addEventListener('click', (event) => {
    const row = (event.target as Element).closest<HTMLElement>('[role="option"]')
    const listbox = row?.closest('[role="listbox"]')
    if (!row || !listbox) return
    history.replaceState(history.state, '')
    history.pushState({}, '', `${base}/alle/${row.dataset.entryId}`)
    const before = listbox.querySelector('[aria-selected="true"]')
    before?.setAttribute('aria-selected', 'false')
    before?.classList.remove(selected)
    row.setAttribute('aria-selected', 'true')
    row.classList.add(selected)
    pane().innerHTML = snapshots.details[nextDetail++ % snapshots.details.length]!
  })

  const box = copy.querySelector<HTMLInputElement>('[role="search"] input')
  if (!box) throw new Error('the copy has no search box')
  box.addEventListener('input', () => {
    const shown = snapshots.searches.find((search) => search.query === box.value.trim())
    if (!shown) return
    if (!location.pathname.endsWith('/suche')) history.pushState({}, '', `${base}/suche`)
    column().outerHTML = shown.column
    pane().innerHTML = shown.pane
  })
  box.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape') return
    box.value = ''
    history.pushState({}, '', `${base}/alle`)
    column().replaceWith(allColumn)
  })
}

/**
 * Makes the copy's list a virtual list of `setSize` rows in a few lines of plain code: on every
 * scroll event it renders the rows in view and eight beyond each edge (as the page's list does),
 * cloned from the model rows with their own ids and positions, between two spacers. Rows that stay
 * in the window stay in the document.
 */
export function virtualList({ rows, setSize }: { rows: string[]; setSize: number }): void {
  const selected = 'entry-list__row--selected'
  const overscan = 8
  const listPad = 8
  const listbox = document.querySelector('section.list-column [role="listbox"]')
  const scroller = listbox?.closest<HTMLElement>('.entry-list')
  if (!listbox || !scroller) throw new Error('the copy has no list')
  const template = document.createElement('template')
  template.innerHTML = rows.join('')
  const models = [...template.content.children] as HTMLElement[]
  if (models.length === 0) throw new Error('no rows to replay')
  const rowHeight = parseFloat(models[0]!.style.height) || 60
  const above = document.createElement('div')
  const below = document.createElement('div')
  listbox.replaceChildren(above, below)
  const shown = new Map<number, HTMLElement>()
  const make = (i: number) => {
    const row = models[i % models.length]!.cloneNode(true) as HTMLElement
    row.dataset.entryId = `row-${i + 1}`
    row.setAttribute('aria-posinset', String(i + 1))
    row.setAttribute('aria-setsize', String(setSize))
    row.setAttribute('aria-selected', 'false')
    row.classList.remove(selected)
    return row
  }
  const render = () => {
    const first = Math.floor((scroller.scrollTop - listPad) / rowHeight)
    const start = Math.min(Math.max(first - overscan, 0), setSize - 1)
    const end = Math.max(Math.min(first + Math.ceil(scroller.clientHeight / rowHeight) + 1 + overscan, setSize), start)
    for (const [i, row] of shown) {
      if (i >= start && i < end) continue
      row.remove()
      shown.delete(i)
    }
    let next: Element = below
    for (let i = end - 1; i >= start; i--) {
      const row = shown.get(i) ?? make(i)
      if (!shown.has(i)) {
        shown.set(i, row)
        listbox.insertBefore(row, next)
      }
      next = row
    }
    above.style.height = `${start * rowHeight}px`
    below.style.height = `${(setSize - end) * rowHeight}px`
  }
  scroller.addEventListener('scroll', render, { passive: true })
  render()
}
