import type { Router } from 'vue-router'
import { createSessionGuard } from '@/core/router/sessionGuard'
import { watchSessionState } from '@/core/router/sessionStateWatcher'
import type { InactivityTimer } from '@/core/router/sessionContract'
import type { StartSession } from './startContract'

// The lock wiring follows the session's status with the inactivity timer itself.
const TIMER_RUN_BY_LOCK_WIRING: InactivityTimer = { start() {}, stop() {} }

/**
 * The router's part of the lock wiring: the session guard and the session-state watcher, which
 * moves between the lock, sign-in and library screens as the session's status changes.
 */
export function wireRouterToSession(router: Router, session: StartSession, timer: InactivityTimer = TIMER_RUN_BY_LOCK_WIRING): () => void {
  const removeGuard = router.beforeEach(createSessionGuard(session))
  const stopWatcher = watchSessionState(session, router, timer)
  return () => {
    stopWatcher()
    removeGuard()
  }
}
