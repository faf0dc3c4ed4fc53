/** Height of a list row in pixels. */
export const ROW_HEIGHT = 60
/**
 * Height of a search row: title, collection and snippet, tags. Search rows have one fixed height
 * too, so a broad search over a large vault scrolls virtually like every other list.
 */
export const SEARCH_ROW_HEIGHT = 96
/** Space above the first row. */
export const LIST_PAD = 8
/** Rows rendered beyond each edge of the visible area. */
export const OVERSCAN = 8
/** Lists with more rows than this render only the rows around the visible area. */
export const VIRTUAL_ABOVE = 200
/** The visible height assumed before the list was measured. */
export const DEFAULT_VIEWPORT = 600

export interface ListGeometry {
  scrollTop: number
  /** The list's visible height; 0 or less when not measured yet. */
  viewportHeight: number
  /** Whether the draft row of a new entry sits above the first row. */
  draft: boolean
  rowHeight?: number
}

export interface RowWindow {
  start: number
  /** One past the last rendered row. */
  end: number
}

export function isVirtual(count: number): boolean {
  return count > VIRTUAL_ABOVE
}

function viewport(geometry: ListGeometry): number {
  return geometry.viewportHeight > 0 ? geometry.viewportHeight : DEFAULT_VIEWPORT
}

/** The rows to render: those in view and eight beyond each edge. */
export function visibleWindow(count: number, geometry: ListGeometry): RowWindow {
  const h = geometry.rowHeight ?? ROW_HEIGHT
  const d = geometry.draft ? ROW_HEIGHT : 0
  const first = Math.floor((geometry.scrollTop - LIST_PAD - d) / h)
  const start = Math.min(Math.max(first - OVERSCAN, 0), Math.max(count - 1, 0))
  const end = Math.max(Math.min(first + Math.ceil(viewport(geometry) / h) + 1 + OVERSCAN, count), start)
  return { start, end }
}

/**
 * Where to scroll so that row `index` is fully visible: to its top when it lies above the visible
 * area, so that its bottom meets the edge when it lies below; null when it is visible already.
 */
export function revealScrollTop(index: number, geometry: ListGeometry): number | null {
  const h = geometry.rowHeight ?? ROW_HEIGHT
  const top = LIST_PAD + (geometry.draft ? ROW_HEIGHT : 0) + index * h
  if (top < geometry.scrollTop) return top
  const bottomEdge = geometry.scrollTop + viewport(geometry)
  if (top + h > bottomEdge) return top + h - viewport(geometry)
  return null
}
