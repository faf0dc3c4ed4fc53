import { platformBridge } from '@/core/platform/bridge'
import { failureReason } from './failureReason'

/**
 * One diagnostic line to the shell: `<event>`, or `<event> failure=<reason>` when an error is
 * given. Only codes and class names go out, never an error's text, so no secret can leak.
 */
export function logEvent(event: string, error?: unknown): void {
  platformBridge().log(error === undefined ? event : `${event} failure=${failureReason(error)}`)
}
