export type SlashCommandId = 'h1' | 'h2' | 'h3' | 'bullet' | 'ordered' | 'task' | 'quote' | 'codeblock' | 'table' | 'rule'

export interface SlashCommand {
  id: SlashCommandId
  labelKey: string
}

export const SLASH_COMMANDS: readonly SlashCommand[] = [
  { id: 'h1', labelKey: 'editor.heading1' },
  { id: 'h2', labelKey: 'editor.heading2' },
  { id: 'h3', labelKey: 'editor.heading3' },
  { id: 'bullet', labelKey: 'editor.bulletList' },
  { id: 'ordered', labelKey: 'editor.orderedList' },
  { id: 'task', labelKey: 'editor.taskList' },
  { id: 'quote', labelKey: 'editor.quote' },
  { id: 'codeblock', labelKey: 'editor.codeBlock' },
  { id: 'table', labelKey: 'editor.table' },
  { id: 'rule', labelKey: 'editor.rule' },
]

const SLASH_TEXT = /^\/([\p{L}\p{N} ]*)$/u

/** The query when a paragraph's text before the cursor is "/" and only letters, digits and spaces. */
export function slashQuery(textBeforeCursor: string): string | null {
  const match = SLASH_TEXT.exec(textBeforeCursor)
  return match ? match[1]! : null
}

/** Commands for a query: all for an empty one, else those whose label (ignoring case) or id contain it. */
export function matchSlashCommands(query: string, label: (command: SlashCommand) => string): SlashCommand[] {
  if (query === '') return [...SLASH_COMMANDS]
  const wanted = query.toLocaleLowerCase()
  return SLASH_COMMANDS.filter((command) => label(command).toLocaleLowerCase().includes(wanted) || command.id.includes(wanted))
}

/** Moves the active row with wrap-around. */
export function moveActive(active: number, count: number, step: 1 | -1): number {
  if (count === 0) return 0
  return (active + step + count) % count
}
