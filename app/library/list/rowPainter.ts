import { iconElement } from '@/kit/iconElement'
import { brandTable, lookupBrandOrLoad } from '@/library/icons/brandTable'
import { tileElement, tileKey } from '@/library/icons/tileElement'
import { describeTile } from '@/library/icons/tileRule'
import type { SearchHit } from '@/vault/search/searchIndex'
import { MARKER_ICONS, rowMarker, rowSubline, rowTitle, type ListRow, type MarkerLabels, type RowMarker, type RowTexts } from './listRows'
import { searchHeadKey, searchRowElement, snippetElement, snippetKey } from './searchRowElement'
import './entryRow.css'
import './rowMarker.css'

/** What every row of one list shares. */
export interface RowContext {
  texts: RowTexts
  markerLabels: MarkerLabels
  locale: string
  /** Collection names by id when rows name their collection; null when they do not. */
  collectionNames: Map<string, string> | null
  /** The search's hits by entry id when the rows are search rows; null for every other list. */
  hits: ReadonlyMap<string, SearchHit> | null
  /** Rows in the whole list, for `aria-setsize`. */
  setSize: number
  rowHeight: number
}

/** The rows to show now: a run of the list starting at position `start` (0-based). */
export interface RowRun {
  rows: readonly ListRow[]
  start: number
  selectedId: string | null
  /** The one row in the tab order. */
  tabStopId: string | null
  /** Heights of the space above and below the run, for the rows not rendered. */
  spaceAbove: number
  spaceBelow: number
}

interface PaintedRow {
  element: HTMLElement
  /** The row and the paint's shared inputs it was last drawn from: while both are the same, nothing it shows can differ. */
  row: ListRow | null
  inputs: SharedInputs | null
  /** What the row's content was drawn from; equal content is not drawn again. */
  content: string
  /** A search row's snippet: the search's hits it was last drawn from, what it shows, where it goes. */
  snippet: { hits: ReadonlyMap<string, SearchHit> | null; key: string; column: HTMLElement | null; element: HTMLElement | null }
  /** Selection, tab stop, position and list size as last set. */
  place: string
}

/**
 * What a row's content depends on besides the row itself. The search's hits are not among them:
 * every key brings new hits, and a row that stays in the list keeps its tile and texts and only
 * has its snippet drawn again.
 */
interface SharedInputs {
  texts: RowTexts
  markerLabels: MarkerLabels
  locale: string
  collectionNames: Map<string, string> | null
  searching: boolean
  brandsArrived: boolean
}

const SELECTED = 'entry-list__row--selected'

/**
 * Draws a list's rows into its listbox element, which it owns: one element per row, kept while the
 * row stays in the run and changed only where what it shows changed. A fast scroll brings a score
 * of new rows every frame; built here from plain elements they cost the page a few milliseconds,
 * where components for each row, tile and marker left garbage that stalled frames.
 */
export class RowPainter {
  private readonly painted = new Map<string, PaintedRow>()
  private readonly above = spacer()
  private readonly below = spacer()
  private inputs: SharedInputs | null = null

  constructor(private readonly listbox: HTMLElement) {
    listbox.replaceChildren(this.above, this.below)
  }

  paint(run: RowRun, context: RowContext): void {
    const inputs = this.sharedInputs(context)
    const shown = new Set(run.rows.map((row) => row.id))
    for (const [id, painted] of this.painted) {
      if (shown.has(id)) continue
      painted.element.remove()
      this.painted.delete(id)
    }
    let next: Element = this.below
    for (let index = run.rows.length - 1; index >= 0; index--) {
      const row = run.rows[index]!
      let painted = this.painted.get(row.id)
      if (!painted) {
        painted = { element: rowElement(row.id, context), row: null, inputs: null, content: '', snippet: { hits: null, key: '', column: null, element: null }, place: '' }
        this.painted.set(row.id, painted)
      }
      placeRow(painted, row.id, run.start + index, run, context.setSize)
      if (painted.row !== row || painted.inputs !== inputs) drawRow(painted, row, context)
      if (context.hits && painted.snippet.hits !== context.hits) drawSnippet(painted, context.hits, row.id)
      painted.row = row
      painted.inputs = inputs
      if (painted.element.nextElementSibling !== next) this.listbox.insertBefore(painted.element, next)
      next = painted.element
    }
    setHeight(this.above, run.spaceAbove)
    setHeight(this.below, run.spaceBelow)
  }

  /**
   * The same object as last time while nothing shared changed, so that rows staying in the run are
   * passed over: a selection move or a scroll step then only draws what it brings. Reading whether
   * the brand table arrived keeps a painting effect subscribed to it even when no row looked a brand
   * up this time, so tiles waiting for it are drawn again when it comes.
   */
  private sharedInputs(context: RowContext): SharedInputs {
    const next: SharedInputs = {
      texts: context.texts,
      markerLabels: context.markerLabels,
      locale: context.locale,
      collectionNames: context.collectionNames,
      searching: context.hits !== null,
      brandsArrived: brandTable.arrived(),
    }
    const last = this.inputs
    const same = last !== null && (Object.keys(next) as (keyof SharedInputs)[]).every((key) => last[key] === next[key])
    if (!same) this.inputs = next
    return this.inputs!
  }
}

function spacer(): HTMLElement {
  const element = document.createElement('div')
  element.className = 'entry-list__spacer'
  element.setAttribute('aria-hidden', 'true')
  element.hidden = true
  return element
}

function setHeight(space: HTMLElement, height: number): void {
  space.hidden = height <= 0
  space.style.height = `${height}px`
}

function rowElement(id: string, context: RowContext): HTMLElement {
  const element = document.createElement('div')
  element.className = context.hits ? 'entry-list__row entry-list__row--search' : 'entry-list__row'
  element.setAttribute('role', 'option')
  element.dataset.entryId = id
  element.style.height = `${context.rowHeight}px`
  return element
}

function placeRow(painted: PaintedRow, id: string, position: number, run: RowRun, setSize: number): void {
  const selected = id === run.selectedId
  const tabStop = id === run.tabStopId
  const place = `${selected}|${tabStop}|${position}|${setSize}`
  if (place === painted.place) return
  painted.place = place
  const { element } = painted
  element.classList.toggle(SELECTED, selected)
  element.setAttribute('aria-selected', String(selected))
  element.setAttribute('aria-setsize', String(setSize))
  element.setAttribute('aria-posinset', String(position + 1))
  element.setAttribute('tabindex', tabStop ? '0' : '-1')
}

function drawRow(painted: PaintedRow, row: ListRow, context: RowContext): void {
  const title = rowTitle(row, context.texts)
  const marker = rowMarker(row)
  const markerLabel = marker ? context.markerLabels[marker] : ''
  const tile = describeTile(row, lookupBrandOrLoad, context.locale)
  const collectionName = context.collectionNames ? (context.collectionNames.get(row.collectionId) ?? '') : null
  const head = context.hits ? { title, collectionName: collectionName ?? '', tags: row.tags } : null
  const subline = head ? '' : rowSubline(row, collectionName, context.texts)
  const text = head ? searchHeadKey(head) : `${title}\n${subline}`
  const content = [row.state, text, marker ?? '', markerLabel, tileKey(tile)].join('\n')
  if (content === painted.content) return
  painted.content = content

  if (head) {
    const { element, column } = searchRowElement(head, tileElement(tile), markerElement(marker, markerLabel))
    painted.element.replaceChildren(element)
    // A new column holds no snippet yet: the one drawn before goes back in.
    if (painted.snippet.element) column.append(painted.snippet.element)
    painted.snippet.column = column
    return
  }
  const line = document.createElement('span')
  line.className = row.state === 'damaged' ? 'entry-row entry-row--damaged' : 'entry-row'
  const lines = document.createElement('span')
  lines.className = 'entry-row__text'
  lines.append(textSpan('entry-row__title', title))
  if (subline) lines.append(textSpan('entry-row__subline', subline))
  line.append(tileElement(tile), lines)
  const mark = markerElement(marker, markerLabel)
  if (mark) line.append(mark)
  painted.element.replaceChildren(line)
}

/** A search row's snippet, read from its hit here, once the row is drawn: the hit builds it on first read. */
function drawSnippet(painted: PaintedRow, hits: ReadonlyMap<string, SearchHit>, id: string): void {
  const snippet = hits.get(id)?.snippet ?? null
  const state = painted.snippet
  state.hits = hits
  const key = snippetKey(snippet)
  if (key !== state.key) {
    state.key = key
    state.element?.remove()
    state.element = snippet ? snippetElement(snippet) : null
    if (state.element) state.column?.append(state.element)
  }
}

function markerElement(marker: RowMarker, label: string): HTMLElement | null {
  if (!marker) return null
  const mark = document.createElement('span')
  mark.className = `row-marker row-marker--${marker}`
  mark.title = label
  mark.append(iconElement(MARKER_ICONS[marker], 15, label))
  return mark
}

function textSpan(className: string, text: string): HTMLElement {
  const span = document.createElement('span')
  span.className = className
  span.textContent = text
  return span
}
