/** Who changed a preference: the user on this device, the account, or the start-up reconciliation. */
export type PreferenceSource = 'user' | 'account' | 'init'

export type PreferenceListener<T> = (value: T, source: PreferenceSource) => void

/** A set of change listeners; each `add` yields its own unsubscribe operation. */
export function createPreferenceListeners<T>() {
  const listeners = new Set<PreferenceListener<T>>()
  return {
    add(listener: PreferenceListener<T>): () => void {
      listeners.add(listener)
      return () => listeners.delete(listener)
    },
    notify(value: T, source: PreferenceSource): void {
      // A copy, so a listener that unsubscribes while being told does not disturb the others.
      for (const listener of [...listeners]) listener(value, source)
    },
    clear(): void {
      listeners.clear()
    },
  }
}
