/** The tone of a status line: success shows a check symbol, the others a warning symbol. */
export type LineTone = 'success' | 'warning' | 'danger' | 'neutral'

/** A status line of the about tab: its tone, catalogue key and the key's parameters. */
export interface AboutLine {
  tone: LineTone
  key: string
  params?: Record<string, string>
}

export interface VersionFacts {
  status: string
  minVersion: string | null
  latestVersion: string | null
  checkFailed: boolean
  /** A check was started on this tab (a failure counts only then). */
  checkedHere: boolean
}

/** The server-side version line; the first rule that matches wins. */
export function versionLine(facts: VersionFacts, unknown: string): AboutLine | null {
  if (facts.status === 'update_required') return { tone: 'danger', key: 'settings.about.updateRequired', params: { version: facts.minVersion ?? unknown } }
  if (facts.status === 'update_available') return { tone: 'warning', key: 'settings.about.updateAvailable', params: { version: facts.latestVersion ?? unknown } }
  if (facts.checkFailed && facts.checkedHere) return { tone: 'danger', key: 'settings.about.checkFailed' }
  if (facts.status === 'current') return { tone: 'success', key: 'settings.about.upToDate' }
  return null
}

export interface UpdaterFacts {
  status: string
  version: string | null
  errorCode: string | null
  checkedHere: boolean
}

/**
 * The desktop updater's line. "Unconfigured" and "up to date" are answers to a question, so they
 * show only after a check started on this tab; an available update or an error shows at once.
 */
export function updaterLine(facts: UpdaterFacts): AboutLine | null {
  switch (facts.status) {
    case 'available':
      return { tone: 'warning', key: 'settings.about.updater.available', params: { version: facts.version ?? '' } }
    case 'installing':
      return { tone: 'warning', key: 'settings.about.updater.installing' }
    case 'unconfigured':
      return facts.checkedHere ? { tone: 'neutral', key: 'settings.about.updater.unconfigured' } : null
    case 'up_to_date':
      return facts.checkedHere ? { tone: 'success', key: 'settings.about.updater.upToDate' } : null
    case 'error':
      return { tone: 'danger', key: 'settings.about.updater.failed', params: { code: facts.errorCode ?? 'unknown' } }
    default:
      return null
  }
}

/**
 * The server row: its version and its address without the scheme (the page's own host when no
 * address is set), joined by " · "; null when both are missing.
 */
export function serverText(serverVersion: string | null, address: string | null, pageHost: string): string | null {
  const host = address ? address.replace(/^https?:\/\//i, '') : pageHost
  const parts = [serverVersion, host].filter((part): part is string => !!part)
  return parts.length > 0 ? parts.join(' · ') : null
}
