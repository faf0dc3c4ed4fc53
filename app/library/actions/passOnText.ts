import type { EntryRecord } from '@/vault/records/entryRecord'

/** What can be passed on; the one-time-code secret never is. */
export type PassOnField = 'title' | 'username' | 'password' | 'website' | 'note'

export const PASS_ON_FIELDS: readonly PassOnField[] = ['title', 'username', 'password', 'website', 'note']
/** The note goes only when chosen. */
export const DEFAULT_PASS_ON_FIELDS: readonly PassOnField[] = ['title', 'username', 'password', 'website']

export type PassOnLine =
  | { kind: 'title'; value: string }
  | { kind: 'field'; field: Exclude<PassOnField, 'title'>; label: string; value: string; multiline: boolean }
  | { kind: 'footer'; value: string }

export interface PassOnResult {
  lines: PassOnLine[]
  text: string
  html: string
  /** The fields that produced a line. */
  fields: PassOnField[]
  /** Nothing but the footer. */
  empty: boolean
}

export type PassOnSource = Pick<EntryRecord, 'title' | 'username' | 'password' | 'urls' | 'notes'>

const LABEL_KEYS: Record<Exclude<PassOnField, 'title'>, string> = {
  username: 'passItOn.fieldUsername',
  password: 'passItOn.fieldPassword',
  website: 'passItOn.fieldWebsite',
  note: 'passItOn.fieldNote',
}

const SCHEME = /^[a-z][a-z0-9+.-]*:/i
const WEB_SCHEME = /^https?:/i

/** Line breaks as "\n", trailing blanks gone. */
function tidy(value: string | null | undefined): string {
  return (value ?? '').replace(/\r\n?/g, '\n').trimEnd()
}

/** One line for a chat: "*" would make the chat's bold end early, line breaks would split it. */
function titleText(title: string): string {
  return title.replace(/\*/g, '\u2217').replace(/\s*(?:\r\n|\r|\n)\s*/g, ' ').trim()
}

function websites(urls: readonly string[]): string[] {
  return urls
    .map((url) => url.trim())
    .filter((url) => url !== '')
    .map((url) => (SCHEME.test(url) ? url : `https://${url}`))
}

/** The lines for the chosen fields, in the fixed order, with a footer always last. */
export function passOnLines(source: PassOnSource, chosen: ReadonlySet<PassOnField>, t: (key: string) => string): PassOnLine[] {
  const lines: PassOnLine[] = []
  const field = (name: Exclude<PassOnField, 'title'>, value: string, multiline = false) =>
    lines.push({ kind: 'field', field: name, label: t(LABEL_KEYS[name]), value, multiline })
  for (const name of PASS_ON_FIELDS) {
    if (!chosen.has(name)) continue
    if (name === 'title') {
      const title = titleText(source.title)
      if (title) lines.push({ kind: 'title', value: title })
    } else if (name === 'username') {
      const username = tidy(source.username)
      if (username) field('username', username)
    } else if (name === 'password') {
      if (source.password) field('password', source.password)
    } else if (name === 'website') {
      for (const url of websites(source.urls)) field('website', url)
    } else {
      const note = tidy(source.notes)
      if (note) field('note', note, note.includes('\n'))
    }
  }
  lines.push({ kind: 'footer', value: t('passItOn.footer') })
  return lines
}

/** The text for chats: bold title, "label: value" lines, the footer in italics. */
export function passOnPlainText(lines: readonly PassOnLine[]): string {
  const out: string[] = []
  for (const line of lines) {
    if (line.kind === 'title') out.push(`*${line.value}*`, '')
    else if (line.kind === 'field') out.push(line.multiline ? `${line.label}:\n${line.value}` : `${line.label}: ${line.value}`)
    else {
      if (out.length > 0 && out[out.length - 1] !== '') out.push('')
      out.push(`_${line.value}_`)
    }
  }
  return out.join('\n')
}

const ESCAPES: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' }

export function escapeHtml(value: string): string {
  return value.replace(/[&<>"']/g, (character) => ESCAPES[character]!)
}

function fieldValueHtml(line: Extract<PassOnLine, { kind: 'field' }>): string {
  if (line.field === 'password') return `<code>${escapeHtml(line.value)}</code>`
  if (line.field === 'website' && WEB_SCHEME.test(line.value)) return `<a href="${escapeHtml(line.value)}">${escapeHtml(line.value)}</a>`
  return escapeHtml(line.value).replace(/\n/g, '<br>')
}

/** The HTML for mails: the title and the footer as paragraphs of their own, the fields as one. */
export function passOnHtml(lines: readonly PassOnLine[]): string {
  const paragraphs: string[] = []
  let fields: string[] = []
  const endFields = () => {
    if (fields.length > 0) paragraphs.push(`<p>${fields.join('<br>')}</p>`)
    fields = []
  }
  for (const line of lines) {
    if (line.kind === 'title') {
      endFields()
      paragraphs.push(`<p><strong>${escapeHtml(line.value)}</strong></p>`)
    } else if (line.kind === 'field') {
      fields.push(`<strong>${escapeHtml(line.label)}:</strong>${line.multiline ? '<br>' : ' '}${fieldValueHtml(line)}`)
    } else {
      endFields()
      paragraphs.push(`<p><em>${escapeHtml(line.value)}</em></p>`)
    }
  }
  endFields()
  return paragraphs.join('\n')
}

export function composePassOn(source: PassOnSource, chosen: ReadonlySet<PassOnField>, t: (key: string) => string): PassOnResult {
  const lines = passOnLines(source, chosen, t)
  const fields = [...new Set(lines.flatMap((line) => (line.kind === 'title' ? ['title' as const] : line.kind === 'field' ? [line.field] : [])))]
  return { lines, text: passOnPlainText(lines), html: passOnHtml(lines), fields, empty: lines.length === 1 }
}

/** Which fields the entry has a value for (the title can always be chosen). */
export function availablePassOnFields(source: PassOnSource): Set<PassOnField> {
  const available = new Set<PassOnField>(['title'])
  if (tidy(source.username)) available.add('username')
  if (source.password) available.add('password')
  if (websites(source.urls).length > 0) available.add('website')
  if (tidy(source.notes)) available.add('note')
  return available
}
