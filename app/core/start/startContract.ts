import type { PreferenceSession } from '@/core/preferences/preferenceSync'
import type { GuardSession } from '@/core/router/sessionContract'

/** What the start sequence's router and preference wiring read of the session store. */
export type StartSession = GuardSession & Omit<PreferenceSession, 'updateProfile'>
