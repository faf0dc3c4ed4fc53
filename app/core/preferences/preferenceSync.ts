import { watch } from 'vue'
import { applyAccountLocale, onLocaleChange } from '@/i18n/localeState'
import { clearPending, readPending, setPending, type PendingName, type PendingPreferences } from './pendingPreferences'
import type { PreferenceSource } from './preferenceListeners'
import { applyAccountTheme, onThemeChange } from './theme'

/** What the synchronisation needs of the session: its state, its account and the profile update. */
export interface PreferenceSession {
  readonly status: 'signed_out' | 'locked' | 'unlocked'
  readonly account: { readonly id: string; readonly language?: string | null; readonly theme?: string | null } | null
  /** `PATCH /account`; the answer becomes the session's account. */
  updateProfile(changes: PendingPreferences): Promise<unknown>
}

/**
 * Keeps language and theme in step between this device and the account. Pass a reactive session
 * (the session store): the reconciliation runs on every change of its status or account.
 * Yields the operation that stops the synchronisation.
 */
export function startPreferenceSync(session: PreferenceSession): () => void {
  async function pushToAccount(changes: PendingPreferences): Promise<void> {
    if (session.status !== 'unlocked' || !session.account) return
    try {
      await session.updateProfile(changes)
    } catch {
      // Offline or refused: the choice stays pending and is sent at the next unlock.
      return
    }
    for (const [name, value] of Object.entries(changes) as [PendingName, string][]) clearPending(name, value)
  }

  function onDeviceChange(name: PendingName, value: string, source: PreferenceSource): void {
    if (source === 'account') return
    if (source === 'user') setPending(name, value)
    if (session.account?.[name] === value) clearPending(name)
    else void pushToAccount({ [name]: value })
  }

  function reconcile(): void {
    const account = session.account
    if (!account || session.status === 'signed_out') return
    const pending = readPending()
    const toSend: PendingPreferences = {}
    const adopt = { language: applyAccountLocale, theme: applyAccountTheme }
    for (const name of ['language', 'theme'] as const) {
      const value = pending[name]
      if (value !== undefined && value !== account[name]) {
        toSend[name] = value
      } else {
        clearPending(name)
        adopt[name](account[name])
      }
    }
    if (Object.keys(toSend).length > 0) void pushToAccount(toSend)
  }

  const stopLocale = onLocaleChange((locale, source) => onDeviceChange('language', locale, source))
  const stopTheme = onThemeChange((state, source) => onDeviceChange('theme', state.theme, source))
  // Separate sources, so that a new account object with the same id (a profile answer) is no change.
  const stopWatch = watch([() => session.status, () => session.account?.id], reconcile, { immediate: true })

  return () => {
    stopWatch()
    stopTheme()
    stopLocale()
  }
}
