import { computed, onScopeDispose, shallowRef, type Ref } from 'vue'
import { messageFor } from '@/core/api/messages'
import { translate } from '@/i18n/i18n'
import type { TouchIdOutcome } from '@/core/biometric/touchIdStore'
import { afterTwoFrames } from './afterTwoFrames'

export const AUTO_PROMPT_INTERVAL_MS = 1500

export interface BiometricPromptStore {
  readonly offerable: boolean
  readonly busy: boolean
  unlock(): Promise<TouchIdOutcome>
}

export interface BiometricPromptOptions {
  touchId: BiometricPromptStore
  passwordRunning: Ref<boolean>
  /** After every attempt: the password field takes the focus. */
  settled: () => void
  clearPasswordError: () => void
  now?: () => number
  frames?: (work: () => void) => void
  window?: Window
}

const NOTE_BY_OUTCOME: Partial<Record<TouchIdOutcome, string>> = {
  failed: 'auth.lock.touchIdFailed',
  unavailable: 'auth.lock.touchIdUnavailable',
}

/**
 * Biometric attempts on the lock screen, by the button or on their own: on entry and whenever the
 * window gains focus, at most once per 1.5 s (focus events come in bursts), and only after the
 * screen is drawn, so the system's prompt never covers an empty window.
 */
export function useBiometricPrompt(options: BiometricPromptOptions) {
  const { touchId, passwordRunning } = options
  const now = options.now ?? Date.now
  const frames = options.frames ?? afterTwoFrames
  const win = options.window ?? window
  const cause = shallowRef<{ key: string } | { error: unknown } | null>(null)
  let lastPromptAt = -Infinity
  let active = true

  const note = computed(() => {
    if (cause.value === null) return ''
    return 'key' in cause.value ? translate(cause.value.key) : messageFor(cause.value.error)
  })
  const ready = () => active && touchId.offerable && !touchId.busy && !passwordRunning.value

  async function attempt(): Promise<void> {
    if (!ready()) return
    cause.value = null
    options.clearPasswordError()
    try {
      const key = NOTE_BY_OUTCOME[await touchId.unlock()]
      if (key) cause.value = { key }
    } catch (error) {
      cause.value = { error }
    } finally {
      if (active) options.settled()
    }
  }

  function prompt(): void {
    if (!ready()) return
    const at = now()
    if (at - lastPromptAt < AUTO_PROMPT_INTERVAL_MS) return
    lastPromptAt = at
    frames(() => void attempt())
  }

  win.addEventListener('focus', prompt)
  onScopeDispose(() => {
    active = false
    win.removeEventListener('focus', prompt)
  })

  return { note, attempt, prompt }
}
