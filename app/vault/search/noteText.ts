const FENCE = /^\s*(```|~~~)/
const TABLE_SEPARATOR = /^\s*\|?\s*:?-{3,}:?\s*(\|\s*:?-{3,}:?\s*)*\|?\s*$/
const HORIZONTAL_RULE = /^\s*([-*_])(\s*\1){2,}\s*$/

function isTableRow(line: string): boolean {
  const trimmed = line.trim()
  if (trimmed.length > 1 && trimmed.startsWith('|') && trimmed.endsWith('|')) return true
  const bar = trimmed.indexOf('|')
  return bar > 0 && bar < trimmed.length - 1
}

function stripInline(line: string): string {
  return line
    .replace(/^ {0,3}#{1,6}\s+/, '')
    .replace(/^\s*>+ ?/, '')
    .replace(/^\s*(?:[-*+]|\d+[.)])\s+(?:\[[ xX]\]\s+)?/, '')
    .replace(/!\[([^\]]*)\]\([^)]*\)/g, '$1')
    .replace(/\[([^\]]*)\]\([^)]*\)/g, '$1')
    .replace(/<((?:https?:\/\/|mailto:)[^>\s]+)>/g, '$1')
    .replace(/`([^`]*)`/g, '$1')
    .replace(/(\*\*|__)(.+?)\1/g, '$2')
    .replace(/~~(.+?)~~/g, '$1')
    .replace(/(\*|_)(.+?)\1/g, '$2')
}

/** The note as plain text for searching: Markdown marks removed, code kept, empty lines dropped. */
export function noteTextForIndex(notes: string): string {
  const lines: string[] = []
  let inCode = false
  for (const line of notes.replace(/\r\n?/g, '\n').split('\n')) {
    if (FENCE.test(line)) {
      inCode = !inCode
      continue
    }
    if (inCode) {
      lines.push(line)
      continue
    }
    if (TABLE_SEPARATOR.test(line) || HORIZONTAL_RULE.test(line)) continue
    if (isTableRow(line)) {
      lines.push(line.split('|').map((cell) => cell.trim()).filter(Boolean).join(' '))
      continue
    }
    lines.push(stripInline(line))
  }
  return lines.map((line) => line.trim()).filter(Boolean).join('\n')
}
