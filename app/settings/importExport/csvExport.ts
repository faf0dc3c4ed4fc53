import Papa from 'papaparse'
import type { TotpSecret } from '@/vault/records/entryRecord'
import type { ExportCollection } from './exportEntries'

/** The link the import (and other programs) read the secret back from. */
export function otpauthLink(totp: TotpSecret, label: string): string {
  const query = new URLSearchParams({ secret: totp.secret, algorithm: totp.algorithm, digits: String(totp.digits), period: String(totp.period) })
  return `otpauth://totp/${encodeURIComponent(label || 'Coffermaster')}?${query}`
}

/**
 * The CSV layout the import reads: one row per entry, one column per website. Cells are written as
 * they are: escaping a leading "=" would change passwords that start with it on the way back in.
 * Dates and password history are not carried (the encrypted export carries every field).
 */
export function exportCsv(collections: readonly ExportCollection[]): string {
  const entries = collections.flatMap((collection) => collection.entries.map((entry) => ({ entry, collection: collection.name })))
  const websiteColumns = Math.max(1, ...entries.map(({ entry }) => entry.urls.length))
  const urlHeaders = Array.from({ length: websiteColumns }, (_, index) => (index === 0 ? 'url' : `url ${index + 1}`))
  const fields = ['type', 'title', 'username', 'password', ...urlHeaders, 'totp', 'notes', 'tags', 'collection', 'color', 'icon']
  const data = entries.map(({ entry, collection }) => [
    entry.type,
    entry.title,
    entry.username ?? '',
    entry.password ?? '',
    ...urlHeaders.map((_, index) => entry.urls[index] ?? ''),
    entry.totp ? otpauthLink(entry.totp, entry.title) : '',
    entry.notes,
    entry.tags.join(','),
    collection,
    typeof entry.color === 'string' ? entry.color : '',
    typeof entry.icon === 'string' ? entry.icon : '',
  ])
  // The mark tells spreadsheet programs the text is UTF-8; the import drops it.
  return `\uFEFF${Papa.unparse({ fields, data }, { newline: '\r\n', escapeFormulae: false })}\r\n`
}
