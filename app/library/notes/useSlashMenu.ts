import type { Editor } from '@tiptap/core'
import { computed, ref } from 'vue'
import { matchSlashCommands, moveActive, slashQuery, type SlashCommand, type SlashCommandId } from './slashCommands'

/** Height the menu may need (it scrolls beyond it). */
const MENU_ROOM = 300

/** The slash-command menu's state, recomputed after every change of the visual document. */
export function useSlashMenu(label: (command: SlashCommand) => string, run: (id: SlashCommandId) => void) {
  const query = ref<string | null>(null)
  const active = ref(0)
  const position = ref({ top: 0, left: 0, above: false })
  // The text at which Escape closed the menu; it stays closed until that text changes.
  let dismissed: string | null = null
  const commands = computed(() => (query.value === null ? [] : matchSlashCommands(query.value, label)))

  function update(editor: Editor, host: HTMLElement | null): void {
    const { selection } = editor.state
    const { $from } = selection
    const text = selection.empty && $from.parent.type.name === 'paragraph' ? $from.parent.textBetween(0, $from.parentOffset, undefined, '\ufffc') : ''
    if (text !== dismissed) dismissed = null
    const next = text && dismissed === null ? slashQuery(text) : null
    if (next !== query.value) active.value = 0
    query.value = next
    if (active.value >= commands.value.length) active.value = 0
    if (next !== null && host) {
      const coords = editor.view.coordsAtPos(selection.from)
      const box = host.getBoundingClientRect()
      // Below the cursor, or above it where the window has no room for the menu below.
      const above = coords.bottom + 6 + MENU_ROOM > window.innerHeight && coords.top - 6 - MENU_ROOM > 0
      position.value = above
        ? { top: coords.top - box.top - 6, left: coords.left - box.left, above }
        : { top: coords.bottom - box.top + 6, left: coords.left - box.left, above }
    }
  }

  function choose(editor: Editor, index: number): void {
    const command = commands.value[index]
    if (!command) return
    const { $from } = editor.state.selection
    editor.chain().focus().deleteRange({ from: $from.start(), to: $from.pos }).run()
    query.value = null
    run(command.id)
  }

  /** Keys while the menu is open; true when the key was the menu's. */
  function handleKey(editor: Editor, event: KeyboardEvent): boolean {
    if (query.value === null) return false
    const count = commands.value.length
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      active.value = moveActive(active.value, count, event.key === 'ArrowDown' ? 1 : -1)
      return true
    }
    if ((event.key === 'Enter' || event.key === 'Tab') && count > 0) {
      choose(editor, active.value)
      return true
    }
    if (event.key === 'Escape') {
      const { $from } = editor.state.selection
      dismissed = $from.parent.textBetween(0, $from.parentOffset, undefined, '\ufffc')
      query.value = null
      return true
    }
    return false
  }

  return { query, active, position, commands, update, choose, handleKey, close: () => (query.value = null) }
}
