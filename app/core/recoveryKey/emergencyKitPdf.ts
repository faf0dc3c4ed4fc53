import { wordNumber, type EmergencyKit } from './emergencyKit'

export const EMERGENCY_KIT_FILE_NAME = 'coffermaster-notfallkit.pdf'

/*
 * A one-page PDF 1.4 written by hand: the three standard fonts need no embedding, so the file is
 * a few hundred bytes of text. Every string here holds only characters below 256, one per byte,
 * so string lengths are byte counts and offsets can be taken from them.
 */

type Font = 'F1' | 'F2' | 'F3'

/** NFC, then every character above Latin-1 becomes "?": the standard fonts cannot draw it. */
export function toSingleByteText(text: string): string {
  let out = ''
  for (const char of text.normalize('NFC')) out += char.codePointAt(0)! < 256 ? char : '?'
  return out
}

function escapeForPdfString(text: string): string {
  return text.replace(/[\\()]/g, (char) => `\\${char}`)
}

function textLine(font: Font, size: number, gray: number, x: number, y: number, text: string): string {
  return `BT /${font} ${size} Tf ${gray} g ${x} ${y} Td (${escapeForPdfString(toSingleByteText(text))}) Tj ET\n`
}

/** The page's drawing operators, top to bottom on an A4 page (595 × 842 points). */
export function emergencyKitContentStream(kit: EmergencyKit): string {
  let y = 780
  let content = textLine('F2', 22, 0.05, 56, y, kit.brand)
  y -= 40
  content += textLine('F2', 26, 0, 56, y, kit.title)
  y -= 36
  for (const row of kit.rows) {
    content += textLine('F1', 10, 0.45, 56, y, row.label)
    content += textLine('F1', 12, 0, 150, y, row.value)
    y -= 22
  }
  y -= 16
  if (kit.intro) {
    content += textLine('F1', 10, 0.35, 56, y, kit.intro)
    y -= 26
  }
  for (let rowStart = 0; rowStart < kit.words.length; rowStart += 3) {
    kit.words.slice(rowStart, rowStart + 3).forEach((word, column) => {
      const x = 56 + 170 * column
      content += textLine('F3', 9, 0.5, x, y, wordNumber(rowStart + column))
      content += textLine('F3', 14, 0, x + 22, y, word)
    })
    y -= 30
  }
  y -= 24
  content += `0.6 G 56 ${y + 14} m 540 ${y + 14} l S\n`
  content += textLine('F1', 10, 0.45, 56, y, kit.footer)
  return content
}

const standardFont = (name: string) => `<< /Type /Font /Subtype /Type1 /BaseFont /${name} /Encoding /WinAnsiEncoding >>`

function pdfFile(content: string): string {
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R /F2 6 0 R /F3 7 0 R >> >> >>',
    `<< /Length ${content.length} >>\nstream\n${content}endstream`,
    standardFont('Helvetica'),
    standardFont('Helvetica-Bold'),
    standardFont('Courier'),
  ]
  let file = '%PDF-1.4\n'
  const offsets: number[] = []
  objects.forEach((object, index) => {
    offsets.push(file.length)
    file += `${index + 1} 0 obj\n${object}\nendobj\n`
  })
  const xrefOffset = file.length
  file += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`
  for (const offset of offsets) file += `${String(offset).padStart(10, '0')} 00000 n \n`
  file += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xrefOffset}\n%%EOF\n`
  return file
}

/** The emergency kit as the bytes of a PDF file. */
export function emergencyKitPdf(kit: EmergencyKit): Uint8Array {
  const file = pdfFile(emergencyKitContentStream(kit))
  const bytes = new Uint8Array(file.length)
  for (let i = 0; i < file.length; i++) bytes[i] = file.charCodeAt(i)
  return bytes
}
