import type { SignOutReason } from '@/core/session/sessionStore'

export interface SignOutFacts {
  readonly signOutReason: SignOutReason | null
  readonly signOutServerUnreached: boolean
}

const NOTICE_BY_REASON: Partial<Record<SignOutReason, string>> = {
  expired: 'auth.login.signedOutExpired',
  remote: 'auth.login.signedOutRemote',
  deleted: 'auth.login.signedOutDeleted',
}

/**
 * The catalogue key that tells why the last session ended, or null. A server that was not reached
 * comes first: the session may still be valid there, whatever the reason.
 */
export function signOutNoticeKey(facts: SignOutFacts): string | null {
  if (facts.signOutServerUnreached) return 'auth.login.signedOutServerUnreached'
  return (facts.signOutReason && NOTICE_BY_REASON[facts.signOutReason]) ?? null
}
