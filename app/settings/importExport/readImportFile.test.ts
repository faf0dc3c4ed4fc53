import { describe, expect, it } from 'vitest'
import { detectFormat, MAX_IMPORT_BYTES, readImportText } from './readImportFile'

const blob = (...parts: BlobPart[]) => new Blob(parts)

describe('reading an import file', () => {
  it.each<[string, Blob, string, Record<string, number>?]>([
    ['over 20 MB, before reading', blob(new Uint8Array(MAX_IMPORT_BYTES + 1)), 'tooLarge', { size: MAX_IMPORT_BYTES + 1, limit: MAX_IMPORT_BYTES }],
    ['empty', blob(), 'empty'],
    ['only blanks', blob(' \n\t\r\n'), 'empty'],
    ['not UTF-8', blob(new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0xff, 0xfe, 0x00])), 'notText'],
    ['valid UTF-8 but binary', blob(new Uint8Array([0x50, 0x4b, 0x03, 0x04, 0x00, 0x00, 0x41])), 'notText'],
  ])('refuses a file that is %s', async (_, file, code, params) => {
    const failure = await readImportText(file).catch((error: unknown) => error)
    expect(failure).toMatchObject({ name: 'ImportFileError', code, ...(params ? { params } : {}) })
  })

  it('drops the byte-order mark and keeps tabs and line breaks', async () => {
    expect(await readImportText(blob('\uFEFFtitle;password\r\n"a\tb";x\n'))).toBe('title;password\r\n"a\tb";x\n')
  })

  it.each([
    ['{"format":"coffermaster-export"}', 'export'],
    ['\n  <?xml version="1.0"?><KeePassFile/>', 'keepass'],
    ['title,password', 'csv'],
    ['  "name","url"', 'csv'],
  ])('picks the reader of %j from the first non-blank character', (text, format) => {
    expect(detectFormat(text)).toBe(format)
  })
})
