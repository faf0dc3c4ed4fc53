import type { IdleTimer } from './idleTimer'

const ACTIVITY_EVENTS = ['pointerdown', 'keydown', 'wheel', 'touchstart'] as const

/**
 * Input postpones the lock; pointer movement alone does not. Coming back to the window checks at
 * once, so time that ran out while hidden or asleep locks without waiting for the next tick.
 */
export function attachActivitySignals(target: Window, documentTarget: Document, timer: IdleTimer): () => void {
  const touch = () => timer.touch()
  const check = () => void timer.check()
  for (const name of ACTIVITY_EVENTS) target.addEventListener(name, touch, { capture: true, passive: true })
  target.addEventListener('focus', check)
  documentTarget.addEventListener('visibilitychange', check)
  return () => {
    for (const name of ACTIVITY_EVENTS) target.removeEventListener(name, touch, { capture: true })
    target.removeEventListener('focus', check)
    documentTarget.removeEventListener('visibilitychange', check)
  }
}
