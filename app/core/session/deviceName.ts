const BROWSERS: [string, string[]][] = [
  ['Edge', ['Edg/']],
  ['Firefox', ['Firefox/']],
  ['Chrome', ['Chrome/', 'CriOS/']],
  ['Safari', ['Safari/']],
]

const SYSTEMS: [string, string[]][] = [
  ['Android', ['Android']],
  ['iOS', ['iPhone', 'iPad', 'iPod']],
  ['macOS', ['Mac OS X', 'Macintosh']],
  ['Windows', ['Windows']],
  ['Linux', ['Linux', 'X11']],
]

function firstMatch(userAgent: string, table: [string, string[]][]): string | undefined {
  return table.find(([, marks]) => marks.some((mark) => userAgent.includes(mark)))?.[0]
}

/** "Chrome auf Windows": shown in the account's session list; "auf" in every language. */
export function deviceNameFrom(userAgent: string): string {
  const browser = firstMatch(userAgent, BROWSERS) ?? 'Browser'
  const system = firstMatch(userAgent, SYSTEMS)
  return (system ? `${browser} auf ${system}` : browser).slice(0, 100)
}

export function currentDeviceName(): string {
  return deviceNameFrom(typeof navigator === 'undefined' ? '' : navigator.userAgent)
}
