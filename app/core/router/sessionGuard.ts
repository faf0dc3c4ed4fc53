import type { NavigationGuardWithThis, RouteLocationNormalized, RouteLocationRaw } from 'vue-router'
import { isPublicPath, safeReturnPath } from './paths'
import { normalisedPath } from './routePath'
import type { GuardSession } from './sessionContract'

/** Sends the user to an access screen and remembers where they wanted to go (`/` names no target). */
export function redirectWithReturn(path: '/anmelden' | '/gesperrt', refused: RouteLocationNormalized): RouteLocationRaw {
  return refused.fullPath === '/' ? { path } : { path, query: { weiter: refused.fullPath } }
}

const LOCKED_ALLOWED = ['/gesperrt', '/anmelden', '/wiederherstellen']

/** Decides from the session's state which screens may be shown; waits for the session's restore. */
export function createSessionGuard(session: GuardSession): NavigationGuardWithThis<undefined> {
  let setupStatusKnown = false

  return async (to: RouteLocationNormalized) => {
    if (!session.initialized) await session.bootstrap()
    if (!setupStatusKnown && session.status === 'signed_out') {
      try {
        await session.checkSetup()
        setupStatusKnown = true
      } catch {
        // Unknown for now; the next navigation asks again.
      }
    }

    const path = normalisedPath(to.path)
    const status = session.status
    if (status === 'signed_out' && session.setupRequired === true) return path === '/einrichtung' ? true : '/einrichtung'
    if (path === '/einrichtung') {
      if (status !== 'signed_out') return '/alle'
      return session.setupRequired === false ? '/anmelden' : true
    }
    if (path === '/einstellungen/geraete') return '/einstellungen/konto'

    if (status === 'signed_out') return isPublicPath(path) ? true : redirectWithReturn('/anmelden', to)
    if (status === 'locked') {
      const allowed = LOCKED_ALLOWED.includes(path) || path === '/einladung' || path.startsWith('/einladung/')
      return allowed ? true : redirectWithReturn('/gesperrt', to)
    }
    if (path === '/gesperrt' || path === '/anmelden') return safeReturnPath(to.query.weiter)
    if (to.name === 'settings-konten' && session.account?.role !== 'admin') {
      return { path: '/einstellungen/konto', query: { hinweis: 'berechtigung' } }
    }
    return true
  }
}
