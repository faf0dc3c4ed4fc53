const FENCE = /^\s*(```|~~~)/
const TABLE_SEPARATOR = /^\s*\|?\s*:?-{3,}:?\s*(\|\s*:?-{3,}:?\s*)*\|?\s*$/
const HORIZONTAL_RULE = /^\s*([-*_])(\s*\1){2,}\s*$/

function isTableRow(line: string): boolean {
  const trimmed = line.trim()
  if (trimmed.length > 1 && trimmed.startsWith('|') && trimmed.endsWith('|')) return true
  const bar = trimmed.indexOf('|')
  return bar > 0 && bar < trimmed.length - 1
}

/** A replacement applied only when the text holds a mark it needs: most lines hold few marks. */
const when = (mark: string | string[], pattern: RegExp, replacement: string) => (text: string) =>
  (Array.isArray(mark) ? mark.some((m) => text.includes(m)) : text.includes(mark)) ? text.replace(pattern, replacement) : text

const INLINE_STEPS = [
  (text: string) => text.replace(/^ {0,3}#{1,6}\s+/, ''),
  (text: string) => text.replace(/^\s*>+ ?/, ''),
  (text: string) => text.replace(/^\s*(?:[-*+]|\d+[.)])\s+(?:\[[ xX]\]\s+)?/, ''),
  when('](', /!\[([^\]]*)\]\([^)]*\)/g, '$1'),
  when('](', /\[([^\]]*)\]\([^)]*\)/g, '$1'),
  when('<', /<((?:https?:\/\/|mailto:)[^>\s]+)>/g, '$1'),
  when('`', /`([^`]*)`/g, '$1'),
  when(['**', '__'], /(\*\*|__)(.+?)\1/g, '$2'),
  when('~~', /~~(.+?)~~/g, '$1'),
  when(['*', '_'], /(\*|_)(.+?)\1/g, '$2'),
]

function stripInline(line: string): string {
  return INLINE_STEPS.reduce((text, step) => step(text), line)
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
