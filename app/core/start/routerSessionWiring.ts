import type { Router } from 'vue-router'
import { createSessionGuard } from '@/core/router/sessionGuard'
import { watchSessionState } from '@/core/router/sessionStateWatcher'
import type { InactivityTimer } from '@/core/router/sessionContract'
import type { StartSession } from './startContract'

const NO_TIMER: InactivityTimer = { start() {}, stop() {} }

/**
 * The router's part of the lock wiring: the session guard, the session-state watcher and the
 * session's bootstrap. The full lock wiring adds the inactivity timer, the lock shortcut and the
 * cross-window channel around it; without it no timer runs.
 */
export function wireRouterToSession(router: Router, session: StartSession, timer: InactivityTimer = NO_TIMER): () => void {
  const removeGuard = router.beforeEach(createSessionGuard(session))
  const stopWatcher = watchSessionState(session, router, timer)
  void session.bootstrap().catch(() => {})
  return () => {
    stopWatcher()
    removeGuard()
  }
}
