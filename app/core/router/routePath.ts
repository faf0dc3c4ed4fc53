/** Paths match case-insensitively and with an optional trailing slash; guards compare this form. */
export function normalisedPath(path: string): string {
  const lower = path.toLowerCase()
  return lower.length > 1 ? lower.replace(/\/+$/, '') || '/' : lower
}
