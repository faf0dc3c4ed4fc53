import { watch } from 'vue'
import type { Router } from 'vue-router'
import { isPublicPath, safeReturnPath } from './paths'
import { normalisedPath } from './routePath'
import type { GuardSession, InactivityTimer } from './sessionContract'

type WatchedSession = Pick<GuardSession, 'status' | 'lockReason'>

/**
 * Follows the session's status with the screens and the inactivity timer: unlocking returns to
 * where the user wanted to go, locking shows the lock screen, signing out the sign-in screen.
 * Yields the operation that stops watching.
 */
export function watchSessionState(session: WatchedSession, router: Router, timer: InactivityTimer): () => void {
  if (session.status === 'unlocked') timer.start()

  return watch(
    () => session.status,
    (status, previous) => {
      const current = router.currentRoute.value
      const path = normalisedPath(current.path)
      if (status === 'unlocked') {
        timer.start()
        if (path === '/gesperrt' || path === '/anmelden') void router.replace(safeReturnPath(current.query.weiter))
        return
      }
      timer.stop()
      if (previous === 'unlocked' && status === 'locked') {
        const query: Record<string, string> = { grund: session.lockReason || 'manuell' }
        if (!isPublicPath(path)) query.weiter = current.fullPath
        void router.replace({ path: '/gesperrt', query })
      } else if (status === 'signed_out' && previous !== 'signed_out' && !isPublicPath(path)) {
        void router.replace('/anmelden')
      }
    },
  )
}
