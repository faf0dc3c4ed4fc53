import { reactive } from 'vue'
import type { GuardSession, SessionStatus } from './sessionContract'

export interface FakeSessionOptions {
  status?: SessionStatus
  setupRequired?: boolean | null
  role?: string
  initialized?: boolean
  setupFails?: boolean
}

/** A session with just what the router reads; `checkSetup` answers from `setupAnswer`. */
export function fakeSession(options: FakeSessionOptions = {}) {
  const session = reactive({
    status: options.status ?? 'signed_out',
    initialized: options.initialized ?? true,
    setupRequired: null as boolean | null,
    account: options.role ? { role: options.role } : null,
    lockReason: null as string | null,
    setupAnswer: options.setupRequired ?? false,
    setupFails: options.setupFails ?? false,
    setupChecks: 0,
    async bootstrap() {
      session.initialized = true
    },
    async checkSetup() {
      session.setupChecks++
      if (session.setupFails) throw new Error('offline')
      session.setupRequired = session.setupAnswer
    },
  })
  return session satisfies GuardSession
}
