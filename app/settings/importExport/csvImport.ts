import Papa from 'papaparse'
import { mapCsvHeader, type CsvColumns } from './csvColumns'
import { ImportFileError, type ImportCandidate } from './importTypes'

const noteTypes = ['note', 'notes', 'notiz', 'secure note', 'securenote', 'secure_note']

/** Several websites may share one cell, one per line. */
const splitLines = (cell: string) => cell.split(/\r?\n/)
/** Tags are separated by commas or semicolons. */
const splitTags = (cell: string) => cell.split(/[,;]/)

function candidateOf(row: readonly string[], columns: CsvColumns, number: number): ImportCandidate {
  const cell = (index: number | undefined) => (index === undefined ? '' : (row[index] ?? ''))
  const { single } = columns
  const isNote = noteTypes.includes(cell(single.type).trim().toLowerCase())
  const color = cell(single.color).trim()
  const icon = cell(single.icon).trim()
  const group = cell(single.group).trim()
  return {
    row: number,
    group: group || null,
    draft: {
      type: isNote ? 'note' : 'password',
      title: cell(single.title),
      username: cell(single.username),
      password: cell(single.password),
      urls: columns.urls.flatMap((index) => splitLines(cell(index))),
      totp: cell(single.totp),
      notes: cell(single.notes),
      tags: splitTags(cell(single.tags)),
      ...(color ? { color } : {}),
      ...(icon ? { icon } : {}),
    },
  }
}

/** A CSV with a header row; comma, semicolon or tab separated, quoted fields may span lines. */
export function parseCsv(text: string): ImportCandidate[] {
  const parsed = Papa.parse<string[]>(text, { skipEmptyLines: 'greedy', delimitersToGuess: [',', ';', '\t'] })
  const [header, ...rows] = parsed.data
  const columns = header ? mapCsvHeader(header) : null
  if (!columns) throw new ImportFileError('noHeader')
  if (rows.length === 0) throw new ImportFileError('noEntries')
  return rows.map((row, index) => candidateOf(row, columns, index + 1))
}
