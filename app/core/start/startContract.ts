import type { Router } from 'vue-router'
import type { PreferenceSession } from '@/core/preferences/preferenceSync'
import type { GuardSession } from '@/core/router/sessionContract'

/** What the start sequence needs of the session store. */
export type StartSession = GuardSession & PreferenceSession

/**
 * The lock wiring: registers the session guard, the inactivity timer, the lock shortcut, the
 * cross-window channel, the settings listener and the session-state watcher, then starts the
 * session's bootstrap. Yields the teardown.
 */
export type LockWiring = (context: { router: Router; session: StartSession }) => () => void
