export interface FooterLine {
  key: string
  named: Record<string, unknown>
}

/**
 * Why the vault is locked, in one line. Only the inactivity timer says so; everything else (the
 * shortcut, the menu, a system signal, another window, a page started locked) names the shortcut.
 */
export function lockFooterLine(reason: string | null, autoLockMinutes: number | null, shortcut: string): FooterLine {
  if (reason !== 'inaktiv') return { key: 'auth.lock.manual', named: { shortcut } }
  if (autoLockMinutes === null) return { key: 'auth.lock.autoLockedGeneric', named: {} }
  return { key: 'auth.lock.autoLocked', named: { n: autoLockMinutes } }
}
