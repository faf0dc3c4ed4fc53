export const GRID_ROWS = 6
export const GRID_COLUMNS = 8

export interface GridCell {
  rows: number
  cols: number
}

/** The grid's cells in reading order, each naming the table size it inserts. */
export function gridCells(): GridCell[] {
  const cells: GridCell[] = []
  for (let rows = 1; rows <= GRID_ROWS; rows++) for (let cols = 1; cols <= GRID_COLUMNS; cols++) cells.push({ rows, cols })
  return cells
}

/** Whether a cell lies in the rectangle from the top left to the hovered or focused cell. */
export function inGridSelection(cell: GridCell, target: GridCell | null): boolean {
  return target !== null && cell.rows <= target.rows && cell.cols <= target.cols
}

/** The next cell for an arrow key, clamped to the grid. */
export function moveInGrid(cell: GridCell, key: string): GridCell {
  const clamp = (value: number, max: number) => Math.min(max, Math.max(1, value))
  if (key === 'ArrowRight') return { ...cell, cols: clamp(cell.cols + 1, GRID_COLUMNS) }
  if (key === 'ArrowLeft') return { ...cell, cols: clamp(cell.cols - 1, GRID_COLUMNS) }
  if (key === 'ArrowDown') return { ...cell, rows: clamp(cell.rows + 1, GRID_ROWS) }
  if (key === 'ArrowUp') return { ...cell, rows: clamp(cell.rows - 1, GRID_ROWS) }
  return cell
}
