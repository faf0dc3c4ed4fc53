import { AUTO_LOCK_MINUTES, CLIPBOARD_CLEAR_SECONDS } from '@/core/preferences/settingsStore'

type Translate = (key: string, named: Record<string, unknown>, plural: number) => string

/** The option lists show "never" as the value text `never`; the stored value is null. */
export const NEVER = 'never'

export function choiceValue(value: number | null): string {
  return value === null ? NEVER : String(value)
}

export function storedChoice(text: string): number | null {
  return text === NEVER ? null : Number(text)
}

function options(values: readonly (number | null)[], unitKey: string, never: string, t: Translate) {
  return values.map((value) => ({ value: choiceValue(value), label: value === null ? never : t(unitKey, { n: value }, value) }))
}

export const autoLockOptions = (never: string, t: Translate) => options(AUTO_LOCK_MINUTES, 'count.minutes', never, t)
export const clipboardOptions = (never: string, t: Translate) => options(CLIPBOARD_CLEAR_SECONDS, 'count.seconds', never, t)

/** The biometric failure text's code part: the native code, with its detail after a colon. */
export function biometricFailureCode(error: unknown): string {
  if (error instanceof Error && error.name === 'BiometricError') {
    const { code, detail } = error as Error & { code: string; detail: string }
    return detail ? `${code}:${detail}` : code
  }
  return 'unknown'
}
