import { getCurrentScope, onScopeDispose } from 'vue'
import { platformBridge } from '@/core/platform/bridge'
import { detectOsFamily } from '@/core/platform/osFamily'
import { decideShortcut, type DecisionContext, type ShortcutActions } from './shortcutMatcher'
import type { ShortcutId } from './shortcutTable'

export type { ShortcutActions }

function pageHasSelection(): boolean {
  return (globalThis.getSelection?.()?.toString() ?? '') !== ''
}

/**
 * Listens on `target` (capture phase, so the shortcut wins over the focused control) and runs the
 * registered actions. Several registrations run side by side; a key press one of them handled is
 * marked as handled (default prevented) and the others leave it alone. Yields the detach operation.
 */
export function attachShortcuts(
  target: Pick<Window, 'addEventListener' | 'removeEventListener'>,
  actions: ShortcutActions,
  isEnabled?: (id: ShortcutId) => boolean,
  context: Partial<DecisionContext> = {},
): () => void {
  const full: DecisionContext = {
    os: context.os ?? detectOsFamily(),
    environment: context.environment ?? platformBridge().kind,
    hasSelection: context.hasSelection ?? pageHasSelection,
  }
  const listener = (event: Event) => {
    const keyEvent = event as KeyboardEvent
    const decision = decideShortcut(keyEvent, actions, isEnabled, full)
    if (decision.kind === 'ignore') return
    keyEvent.preventDefault()
    if (decision.kind === 'run') actions[decision.id]?.(keyEvent, decision.digit)
  }
  target.addEventListener('keydown', listener, { capture: true })
  return () => target.removeEventListener('keydown', listener, { capture: true })
}

/**
 * Registers shortcut actions for the life of the calling component (or effect scope): the
 * listener goes away with it. Rows without an action here are left to other registrations.
 */
export function useShortcuts(actions: ShortcutActions, isEnabled?: (id: ShortcutId) => boolean): void {
  const detach = attachShortcuts(window, actions, isEnabled)
  if (getCurrentScope()) onScopeDispose(detach)
}
