import { ImportFileError, type ImportFormat } from './importTypes'

export const MAX_IMPORT_BYTES = 20 * 1024 * 1024

/**
 * The file's text: larger files are refused before a byte is read (the message names the size),
 * empty ones and anything that is not UTF-8 text are refused; a byte-order mark is dropped.
 */
export async function readImportText(file: Blob): Promise<string> {
  if (file.size > MAX_IMPORT_BYTES) throw new ImportFileError('tooLarge', { size: file.size, limit: MAX_IMPORT_BYTES })
  if (file.size === 0) throw new ImportFileError('empty')
  const bytes = new Uint8Array(await file.arrayBuffer())
  let text: string
  try {
    text = new TextDecoder('utf-8', { fatal: true, ignoreBOM: false }).decode(bytes)
  } catch {
    throw new ImportFileError('notText')
  }
  // Valid UTF-8 can still be binary (zeros, control bytes): text files carry none of these.
  if (/[\u0000-\u0008\u000E-\u001A]/.test(text)) throw new ImportFileError('notText')
  if (text.trim() === '') throw new ImportFileError('empty')
  return text
}

export function detectFormat(text: string): ImportFormat {
  const first = text.trimStart()[0]
  if (first === '{') return 'export'
  if (first === '<') return 'keepass'
  return 'csv'
}
