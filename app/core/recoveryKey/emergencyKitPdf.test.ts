import { describe, expect, it } from 'vitest'
import type { EmergencyKit } from './emergencyKit'
import { emergencyKitPdf, toSingleByteText } from './emergencyKitPdf'

const kit: EmergencyKit = {
  brand: 'Coffermaster',
  title: 'Notfallkit',
  rows: [
    // "ë" written decomposed (e + combining diaeresis): NFC makes it one Latin-1 byte.
    { label: 'Name', value: 'Zoe\u0308 (\u03a9) a\\b' },
    { label: 'E-Mail', value: 'zoe@x.org' },
    { label: 'Server', value: 'tresor.example:8787' },
  ],
  intro: 'Hinweis',
  words: ['abandon', 'ability', 'able', 'about'],
  footer: 'Fuß',
}

const expectedContent = [
  'BT /F2 22 Tf 0.05 g 56 780 Td (Coffermaster) Tj ET',
  'BT /F2 26 Tf 0 g 56 740 Td (Notfallkit) Tj ET',
  'BT /F1 10 Tf 0.45 g 56 704 Td (Name) Tj ET',
  'BT /F1 12 Tf 0 g 150 704 Td (Zo\xeb \\(?\\) a\\\\b) Tj ET',
  'BT /F1 10 Tf 0.45 g 56 682 Td (E-Mail) Tj ET',
  'BT /F1 12 Tf 0 g 150 682 Td (zoe@x.org) Tj ET',
  'BT /F1 10 Tf 0.45 g 56 660 Td (Server) Tj ET',
  'BT /F1 12 Tf 0 g 150 660 Td (tresor.example:8787) Tj ET',
  'BT /F1 10 Tf 0.35 g 56 622 Td (Hinweis) Tj ET',
  'BT /F3 9 Tf 0.5 g 56 596 Td (01) Tj ET',
  'BT /F3 14 Tf 0 g 78 596 Td (abandon) Tj ET',
  'BT /F3 9 Tf 0.5 g 226 596 Td (02) Tj ET',
  'BT /F3 14 Tf 0 g 248 596 Td (ability) Tj ET',
  'BT /F3 9 Tf 0.5 g 396 596 Td (03) Tj ET',
  'BT /F3 14 Tf 0 g 418 596 Td (able) Tj ET',
  'BT /F3 9 Tf 0.5 g 56 566 Td (04) Tj ET',
  'BT /F3 14 Tf 0 g 78 566 Td (about) Tj ET',
  '0.6 G 56 526 m 540 526 l S',
  'BT /F1 10 Tf 0.45 g 56 512 Td (Fu\xdf) Tj ET',
  '',
].join('\n')

const fileText = (kitToWrite: EmergencyKit) => Buffer.from(emergencyKitPdf(kitToWrite)).toString('latin1')

describe('emergency-kit PDF', () => {
  it('writes the page content byte for byte: Latin-1 as one byte, others as "?", parentheses and backslash escaped', () => {
    const bytes = emergencyKitPdf(kit)
    const file = Buffer.from(bytes).toString('latin1')
    expect(file).toContain(`4 0 obj\n<< /Length ${expectedContent.length} >>\nstream\n${expectedContent}endstream\nendobj\n`)
    expect(bytes.filter((byte) => byte === 0xeb)).toHaveLength(1)
    expect(bytes.some((byte) => byte === 0xc3)).toBe(false)
  })

  it('has the header, the seven objects in order and the fixed trailer', () => {
    const file = fileText(kit)
    expect(file.startsWith('%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n')).toBe(true)
    expect(file).toContain(
      '3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R /F2 6 0 R /F3 7 0 R >> >> >>\nendobj\n',
    )
    expect(file).toContain(
      '5 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>\nendobj\n' +
        '6 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>\nendobj\n' +
        '7 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>\nendobj\nxref\n0 8\n0000000000 65535 f \n',
    )
    expect(file).toMatch(/trailer\n<< \/Size 8 \/Root 1 0 R >>\nstartxref\n\d+\n%%EOF\n$/)
  })

  it('points every cross-reference entry and startxref at the real byte offsets', () => {
    const file = fileText(kit)
    const xrefAt = file.indexOf('xref\n')
    const entries = file.slice(xrefAt).split('\n').slice(3, 10)
    expect(entries.map((entry) => entry.length + 1)).toEqual(Array(7).fill(20))
    entries.forEach((entry, index) => {
      expect(entry).toMatch(/^\d{10} 00000 n $/)
      expect(file.startsWith(`${index + 1} 0 obj\n`, Number(entry.slice(0, 10)))).toBe(true)
    })
    expect(Number(file.match(/startxref\n(\d+)\n/)![1])).toBe(xrefAt)
  })

  it('leaves out the intro when there is none and keeps the layout below it', () => {
    const file = fileText({ ...kit, intro: undefined, words: ['abandon'] })
    expect(file).not.toContain('Hinweis')
    expect(file).toContain('BT /F3 14 Tf 0 g 78 622 Td (abandon) Tj ET\n0.6 G 56 582 m 540 582 l S\n')
  })

  it.each([
    ['Zoë', 'Zo\xeb'],
    ['\u03a9mega', '?mega'],
    ['😀', '?'],
    ['ÿ', '\xff'],
  ])('turns %j into %j', (text, expected) => {
    expect(toSingleByteText(text)).toBe(expected)
  })
})
