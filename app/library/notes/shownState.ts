import type { Editor } from '@tiptap/core'
import { columnAlignment } from './columnAlignment'

// Everything the toolbar, the table tools and the editor's panels show about the cursor's place.
const ACTIVE = ['bold', 'italic', 'strike', 'bulletList', 'orderedList', 'taskList', 'link', 'code', 'codeBlock', 'blockquote', 'paragraph'] as const

/**
 * A key of what the editor's controls show for its state: pressed tools, the block type, undo and
 * redo, the column alignment in a table. Equal keys show the same, so the controls are drawn again
 * only when it changes, not for every typed character.
 */
export function shownState(editor: Editor): string {
  const active = ACTIVE.map((name) => (editor.isActive(name) ? '1' : '0')).join('')
  const heading = [1, 2, 3, 4].find((level) => editor.isActive('heading', { level })) ?? 0
  const table = editor.isActive('table') ? `table:${columnAlignment(editor) ?? ''}` : ''
  return [active, heading, editor.can().undo(), editor.can().redo(), table].join('|')
}
