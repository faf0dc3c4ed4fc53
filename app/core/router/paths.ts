export const PUBLIC_PATHS = ['/anmelden', '/einrichtung', '/wiederherstellen', '/einladung', '/server'] as const

export const DEFAULT_RETURN_PATH = '/alle'

function pathPart(target: string): string {
  const query = target.indexOf('?')
  return query < 0 ? target : target.slice(0, query)
}

/** Paths the signed-out user may open: one of the public roots, or below one of them. */
export function isPublicPath(path: string): boolean {
  const lower = path.toLowerCase()
  return PUBLIC_PATHS.some((root) => lower === root || lower.startsWith(`${root}/`))
}

/**
 * The return target of `weiter`, only when it is a path of this page that is worth returning to:
 * no other origin (`//host`, `/\host`), no access screen, no lock screen.
 */
export function safeReturnPath(target: unknown, fallback: string = DEFAULT_RETURN_PATH): string {
  if (typeof target !== 'string' || !target.startsWith('/')) return fallback
  if (target.startsWith('//') || target.startsWith('/\\')) return fallback
  if (isPublicPath(pathPart(target)) || target.toLowerCase().startsWith('/gesperrt')) return fallback
  return target
}
