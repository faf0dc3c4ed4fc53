/** The fields a CSV column can fill, and the names common exports give them. */
export type CsvField = 'type' | 'title' | 'username' | 'password' | 'url' | 'totp' | 'notes' | 'tags' | 'group' | 'color' | 'icon'

/** In order of preference: the first name found wins when several columns fit (e.g. username before e-mail). */
const columnNames: Record<CsvField, string[]> = {
  type: ['type', 'typ', 'kind'],
  title: ['title', 'name', 'titel', 'item name', 'account', 'eintrag'],
  username: ['username', 'user name', 'login username', 'login', 'user', 'benutzername', 'benutzer', 'email', 'e mail'],
  password: ['password', 'login password', 'passwort', 'kennwort', 'pass'],
  url: ['url', 'urls', 'website', 'websites', 'web site', 'uri', 'login uri', 'address', 'webseite', 'adresse'],
  totp: ['totp', 'otpauth', 'otp', 'login totp', 'one time code', '2fa', 'einmalcode'],
  notes: ['notes', 'note', 'extra', 'comments', 'comment', 'notiz', 'notizen', 'bemerkungen', 'description'],
  tags: ['tags', 'tag', 'labels', 'schlagwörter'],
  group: ['collection', 'folder', 'group', 'grouping', 'category', 'ordner', 'gruppe', 'kategorie', 'vault'],
  color: ['color', 'farbe'],
  icon: ['icon', 'symbol'],
}

const normalizeHeader = (cell: string) =>
  cell
    .trim()
    .toLowerCase()
    .replace(/[_\-\s.:]+/g, ' ')
    .trim()

/** "url 2", "website3": a website column with a number; every one of them is read. */
function isUrlColumn(name: string): boolean {
  const base = name.replace(/\s*\d+$/, '')
  return columnNames.url.includes(base)
}

export interface CsvColumns {
  single: Partial<Record<Exclude<CsvField, 'url'>, number>>
  urls: number[]
}

/** The header row's columns, or null when the row does not look like a header. */
export function mapCsvHeader(header: readonly string[]): CsvColumns | null {
  const names = header.map(normalizeHeader)
  const single: CsvColumns['single'] = {}
  for (const field of Object.keys(columnNames) as CsvField[]) {
    if (field === 'url') continue
    for (const alias of columnNames[field]) {
      const index = names.indexOf(alias)
      if (index >= 0) {
        single[field] = index
        break
      }
    }
  }
  const urls = names.flatMap((name, index) => (isUrlColumn(name) ? [index] : []))
  const found = Object.keys(single).length + (urls.length > 0 ? 1 : 0)
  const anchored = single.title !== undefined || single.password !== undefined || urls.length > 0
  return anchored && found >= 2 ? { single, urls } : null
}
