import type { Editor } from '@tiptap/core'
import type { SlashCommandId } from './slashCommands'

/** What a slash command or the matching toolbar button does to the block at the cursor. */
export function runBlockCommand(editor: Editor, id: SlashCommandId): void {
  const chain = editor.chain().focus()
  switch (id) {
    case 'h1':
    case 'h2':
    case 'h3':
      chain.setHeading({ level: Number(id.slice(1)) as 1 | 2 | 3 }).run()
      return
    case 'bullet':
      chain.toggleBulletList().run()
      return
    case 'ordered':
      chain.toggleOrderedList().run()
      return
    case 'task':
      chain.toggleTaskList().run()
      return
    case 'quote':
      chain.toggleBlockquote().run()
      return
    case 'codeblock':
      chain.toggleCodeBlock().run()
      return
    case 'table':
      chain.insertTable({ rows: 3, cols: 3, withHeaderRow: true }).run()
      return
    case 'rule':
      chain.setHorizontalRule().run()
      return
  }
}
