import Papa from 'papaparse'
import { yieldToEventLoop } from '@/vault/store/vaultSync'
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

/** Text per parsing step: a step is a task of its own, so a large file does not freeze the page. */
const CHUNK_CHARS = 64 * 1024

/** All rows, parsed a chunk per task; papaparse keeps the delimiter it guessed first and quoted fields across chunks. */
function parseRows(text: string): Promise<string[][]> {
  return new Promise((resolve, reject) => {
    const rows: string[][] = []
    Papa.parse<string[]>(text, {
      skipEmptyLines: 'greedy',
      delimitersToGuess: [',', ';', '\t'],
      chunkSize: CHUNK_CHARS,
      chunk: (results: Papa.ParseResult<string[]>, parser: Papa.Parser) => {
        for (const row of results.data) rows.push(row)
        parser.pause()
        yieldToEventLoop().then(() => parser.resume(), reject)
      },
      complete: () => resolve(rows),
      error: (error: Error) => reject(error),
    })
  })
}

/** A CSV with a header row; comma, semicolon or tab separated, quoted fields may span lines. */
export async function parseCsv(text: string): Promise<ImportCandidate[]> {
  const [header, ...rows] = await parseRows(text)
  const columns = header ? mapCsvHeader(header) : null
  if (!columns) throw new ImportFileError('noHeader')
  if (rows.length === 0) throw new ImportFileError('noEntries')
  return rows.map((row, index) => candidateOf(row, columns, index + 1))
}
