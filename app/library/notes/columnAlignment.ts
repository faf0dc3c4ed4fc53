import type { Editor } from '@tiptap/core'
import type { Node as ProseNode } from '@tiptap/pm/model'
import { TableMap } from '@tiptap/pm/tables'

export type ColumnAlign = 'left' | 'center' | 'right'

interface CellAt {
  table: ProseNode
  tableStart: number
  column: number
}

/** The table around the cursor and the cursor cell's column. */
function cellAtCursor(editor: Editor): CellAt | null {
  const { $from } = editor.state.selection
  for (let depth = $from.depth; depth > 0; depth--) {
    const role = $from.node(depth).type.spec.tableRole
    if (role !== 'cell' && role !== 'header_cell') continue
    const table = $from.node(depth - 2)
    const tableStart = $from.start(depth - 2)
    const map = TableMap.get(table)
    return { table, tableStart, column: map.colCount($from.before(depth) - tableStart) }
  }
  return null
}

/** The column's alignment, read from the cell in the table's first row. */
export function columnAlignment(editor: Editor): ColumnAlign | null {
  const at = cellAtCursor(editor)
  if (!at) return null
  const map = TableMap.get(at.table)
  const first = at.table.nodeAt(map.map[at.column]!)
  return (first?.attrs.align as ColumnAlign | null) ?? null
}

/** Sets the alignment on every cell of the cursor's column; choosing the current one removes it. */
export function toggleColumnAlignment(editor: Editor, align: ColumnAlign): boolean {
  const at = cellAtCursor(editor)
  if (!at) return false
  const next = columnAlignment(editor) === align ? null : align
  const map = TableMap.get(at.table)
  const { tr } = editor.state
  const seen = new Set<number>()
  for (let row = 0; row < map.height; row++) {
    const offset = map.map[row * map.width + at.column]!
    if (seen.has(offset)) continue
    seen.add(offset)
    const cell = at.table.nodeAt(offset)
    if (cell) tr.setNodeMarkup(at.tableStart + offset, undefined, { ...cell.attrs, align: next })
  }
  editor.view.dispatch(tr)
  return true
}
