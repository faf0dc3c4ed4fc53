/** What the router reads of the session store; the store itself lives in the session module. */
export type SessionStatus = 'signed_out' | 'locked' | 'unlocked'

export interface GuardSession {
  readonly status: SessionStatus
  /** `bootstrap` has finished. */
  readonly initialized: boolean
  /** The server has no account yet; null or undefined while unknown. */
  readonly setupRequired: boolean | null | undefined
  readonly account: { readonly role?: string | null } | null
  /** `manuell` or `inaktiv`, or none. */
  readonly lockReason: string | null | undefined
  bootstrap(): Promise<unknown>
  checkSetup(): Promise<unknown>
}

/** The inactivity timer as the session-state watcher drives it. */
export interface InactivityTimer {
  start(): void
  stop(): void
}
