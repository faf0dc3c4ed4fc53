/** Import files for the browser and screenshot tests and the benchmark, made in code. */

const quote = (cell: string) => (/[";\r\n]/.test(cell) ? `"${cell.replace(/"/g, '""')}"` : cell)

/** Semicolon-separated with a byte-order mark, the way spreadsheet programs in German write CSV. */
export function semicolonCsv(rows: string[][]): string {
  return `\uFEFF${rows.map((row) => row.map(quote).join(';')).join('\r\n')}\r\n`
}

export const MIXED_CSV_HEADER = ['Type', 'Title', 'Username', 'Password', 'URL', 'URL 2', 'TOTP', 'Notes', 'Tags', 'Folder']

/**
 * Fifty entries of mixed quality: 40 good passwords (every fifth with a one-time-code link, every
 * fourth with a second website, notes with semicolons and line breaks), 4 without title, 3 with
 * fields over the record's limits, 1 with a broken one-time code and 2 notes: 42 to create, 8 to skip.
 */
export function mixedCsvRows(): string[][] {
  const rows: string[][] = []
  for (let i = 1; i <= 40; i++) {
    const n = String(i).padStart(2, '0')
    rows.push([
      'password',
      `Konto ${n}`,
      `user${n}@example.org`,
      `Pw-${n};"x"`,
      `site${n}.example`,
      i % 4 === 0 ? `https://alt${n}.example` : '',
      i % 5 === 0 ? `otpauth://totp/Konto%20${n}?secret=JBSWY3DPEHPK3PXP&digits=6` : '',
      `Notiz ${n}; zweiteilig\nZeile zwei`,
      i % 2 === 0 ? 'arbeit, web' : '',
      '',
    ])
  }
  for (let i = 41; i <= 44; i++) rows.push(['password', '', `nobody${i}`, 'pw', `n${i}.example`, '', '', '', '', ''])
  rows.push(['password', 'T'.repeat(201), 'u', 'pw', '', '', '', '', '', ''])
  rows.push(['password', 'Langes Passwort', 'u', 'p'.repeat(1001), '', '', '', '', '', ''])
  rows.push(['password', 'Lange Notiz', 'u', 'pw', '', '', '', 'n'.repeat(100_001), '', ''])
  rows.push(['password', 'Kaputter Code', 'u', 'pw', '', '', 'otpauth://hotp/x?secret=JBSWY3DPEHPK3PXP', '', '', ''])
  rows.push(['note', 'WLAN zu Hause', '', '', '', '', '', 'SSID: heim\nSchlüssel: geheim', 'haus', ''])
  rows.push(['note', 'Rezept', '', '', '', '', '', 'Mehl; Zucker', '', ''])
  return [MIXED_CSV_HEADER, ...rows]
}

/** `count` good password entries with a website each, for the benchmark. */
export function largeCsv(count: number): string {
  const rows = [['name', 'url', 'username', 'password', 'note', 'folder']]
  for (let i = 1; i <= count; i++) rows.push([`Eintrag ${i}`, `https://site${i}.example/login`, `user${i}`, `Pw-${i}-${(i * 7919) % 10007}`, i % 10 === 0 ? `Notiz ${i}` : '', `Ordner ${i % 20}`])
  return rows.map((row) => row.map(quote).join(',')).join('\n')
}
