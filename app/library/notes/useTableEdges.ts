import type { Editor } from '@tiptap/core'
import { TableMap } from '@tiptap/pm/tables'
import { onBeforeUnmount, onMounted, ref } from 'vue'

export interface TableEdges {
  row: { top: number; left: number }
  column: { top: number; left: number }
}

const GAP = 6

/** Where the add-row and add-column buttons sit for the table at the cursor, relative to `host`. */
export function useTableEdges(editor: () => Editor | null, host: () => HTMLElement | null) {
  const edges = ref<TableEdges | null>(null)

  function tableAtCursor(instance: Editor): { pos: number; element: HTMLElement } | null {
    const { $from } = instance.state.selection
    for (let depth = $from.depth; depth > 0; depth--) {
      if ($from.node(depth).type.name !== 'table') continue
      const pos = $from.before(depth)
      const dom = instance.view.nodeDOM(pos) as HTMLElement | null
      const element = dom?.tagName === 'TABLE' ? dom : (dom?.querySelector?.('table') ?? null)
      return element ? { pos, element } : null
    }
    return null
  }

  function place(): void {
    const instance = editor()
    // Measuring lays the page out, so only when the cursor is in a table.
    const table = instance ? tableAtCursor(instance) : null
    const box = table ? host()?.getBoundingClientRect() : undefined
    if (!table || !box) {
      edges.value = null
      return
    }
    const rect = table.element.getBoundingClientRect()
    edges.value = {
      row: { top: rect.bottom - box.top + GAP, left: rect.left - box.left },
      column: { top: rect.top - box.top, left: rect.right - box.left + GAP },
    }
  }

  /** Puts the cursor into the table's last row or column and adds one after it. */
  function add(kind: 'row' | 'column'): void {
    const instance = editor()
    const table = instance ? tableAtCursor(instance) : null
    if (!instance || !table) return
    const node = instance.state.doc.nodeAt(table.pos)
    if (!node) return
    const map = TableMap.get(node)
    const index = kind === 'row' ? (map.height - 1) * map.width : map.width - 1
    const cellPos = table.pos + 1 + map.map[index]!
    const chain = instance.chain().focus().setTextSelection(cellPos + 2)
    if (kind === 'row') chain.addRowAfter().run()
    else chain.addColumnAfter().run()
  }

  onMounted(() => window.addEventListener('resize', place))
  onBeforeUnmount(() => window.removeEventListener('resize', place))
  return { edges, place, add }
}
