import { entryLimits, type PasswordHistoryItem } from '@/vault/records/entryRecord'
import { ImportFileError, type ImportCandidate } from './importTypes'

const standardKeys = ['Title', 'UserName', 'Password', 'URL', 'Notes', 'otp', 'TimeOtp-Secret-Base32', 'TimeOtp-Length', 'TimeOtp-Period', 'TimeOtp-Algorithm']
const extraUrlKey = /^KP2A_URL(_\d+)?$/

const children = (parent: Element, name: string) => Array.from(parent.children).filter((child) => child.tagName === name)
const child = (parent: Element, name: string) => children(parent, name)[0]
const textOf = (parent: Element | undefined, name: string) => (parent ? (child(parent, name)?.textContent ?? '') : '')

function isoTime(text: string): string | undefined {
  const time = Date.parse(text)
  return text && Number.isFinite(time) ? new Date(time).toISOString() : undefined
}

function stringsOf(entry: Element): Map<string, string> {
  const strings = new Map<string, string>()
  for (const item of children(entry, 'String')) strings.set(textOf(item, 'Key'), textOf(item, 'Value'))
  return strings
}

/** KeePass keeps the secret either as a link or as Base32 with its settings beside it. */
function totpOf(strings: Map<string, string>): string {
  const link = strings.get('otp')?.trim()
  if (link) return link
  const secret = strings.get('TimeOtp-Secret-Base32')?.trim()
  if (!secret) return ''
  const query = new URLSearchParams({ secret })
  const algorithm = strings.get('TimeOtp-Algorithm')?.replace('HMAC-', '')
  if (algorithm) query.set('algorithm', algorithm)
  if (strings.get('TimeOtp-Length')) query.set('digits', strings.get('TimeOtp-Length')!)
  if (strings.get('TimeOtp-Period')) query.set('period', strings.get('TimeOtp-Period')!)
  return `otpauth://totp/?${query}`
}

/** Older passwords, newest first, without the current one, blanks and repeats; at most the record's limit. */
function historyOf(entry: Element, current: string): PasswordHistoryItem[] {
  const history = child(entry, 'History')
  if (!history) return []
  const seen = new Set([current])
  const items = children(history, 'Entry')
    .map((old) => ({ password: stringsOf(old).get('Password') ?? '', changed_at: isoTime(textOf(child(old, 'Times'), 'LastModificationTime')) ?? '' }))
    .filter((item) => item.changed_at && item.password.length <= entryLimits.password)
    .sort((a, b) => b.changed_at.localeCompare(a.changed_at))
  const kept: PasswordHistoryItem[] = []
  for (const item of items) {
    if (!item.password || seen.has(item.password)) continue
    seen.add(item.password)
    kept.push(item)
  }
  return kept.slice(0, entryLimits.passwordHistory)
}

/** Custom strings go into the notes, one "key: value" line each, so nothing the file holds is dropped. */
function notesOf(strings: Map<string, string>): string {
  const extra = [...strings].filter(([key, value]) => !standardKeys.includes(key) && !extraUrlKey.test(key) && value !== '')
  const notes = strings.get('Notes') ?? ''
  if (extra.length === 0) return notes
  const lines = extra.map(([key, value]) => `${key}: ${value}`).join('\n')
  return notes ? `${notes}\n\n${lines}` : lines
}

function candidateOf(entry: Element, group: string | null, row: number): ImportCandidate {
  const strings = stringsOf(entry)
  const password = strings.get('Password') ?? ''
  const times = child(entry, 'Times')
  const extraUrls = [...strings].filter(([key]) => extraUrlKey.test(key)).map(([, value]) => value)
  return {
    row,
    group,
    draft: {
      type: 'password',
      title: strings.get('Title') ?? '',
      username: strings.get('UserName') ?? '',
      password,
      urls: [strings.get('URL') ?? '', ...extraUrls],
      totp: totpOf(strings),
      notes: notesOf(strings),
      tags: textOf(entry, 'Tags').split(/[;,]/),
    },
    history: historyOf(entry, password),
    createdAt: isoTime(textOf(times, 'CreationTime')),
    updatedAt: isoTime(textOf(times, 'LastModificationTime')),
  }
}

/**
 * A KeePass 2.x XML export. The top group is the database itself; the groups below it give each
 * entry its group path ("Internet / Mail"). The recycle bin and what it holds are left out.
 */
export function parseKeepassXml(text: string): ImportCandidate[] {
  const doc = new DOMParser().parseFromString(text, 'application/xml')
  if (doc.getElementsByTagName('parsererror').length > 0) throw new ImportFileError('badXml')
  const root = doc.documentElement
  if (root.tagName !== 'KeePassFile') throw new ImportFileError('notKeepass')
  const recycleBin = textOf(child(root, 'Meta'), 'RecycleBinUUID')
  const top = child(child(root, 'Root') ?? root, 'Group')
  if (!top) throw new ImportFileError('notKeepass')
  const candidates: ImportCandidate[] = []
  const walk = (group: Element, path: string[]) => {
    for (const element of Array.from(group.children)) {
      if (element.tagName === 'Entry') candidates.push(candidateOf(element, path.length ? path.join(' / ') : null, candidates.length + 1))
      if (element.tagName !== 'Group') continue
      const uuid = textOf(element, 'UUID')
      if (recycleBin && uuid === recycleBin) continue
      walk(element, [...path, textOf(element, 'Name').trim() || '?'])
    }
  }
  walk(top, [])
  if (candidates.length === 0) throw new ImportFileError('noEntries')
  return candidates
}
