// Scrolling by the scroll bar or the keyboard sends neither wheel nor key events to the page,
// only scroll events, which reach a capturing listener on the window from any element.
const INPUT_EVENTS = ['pointerdown', 'keydown', 'wheel', 'touchstart', 'scroll'] as const

export interface InputQuiet {
  /** Resolves once the user has given no input for `quietMs`: at once when that is so already. */
  settled(quietMs: number): Promise<void>
  stop(): void
}

/**
 * Tells background work when the user has stopped typing, clicking and scrolling, so that it can
 * leave the machine to the page while they do: on two cores a busy worker takes the core the
 * browser needs to lay out and draw what the user just asked for.
 */
export function watchInputQuiet(target: EventTarget, now: () => number = () => performance.now()): InputQuiet {
  let lastInput = Number.NEGATIVE_INFINITY
  const note = () => {
    lastInput = now()
  }
  for (const type of INPUT_EVENTS) target.addEventListener(type, note, { capture: true, passive: true })

  async function settled(quietMs: number): Promise<void> {
    for (let left = lastInput + quietMs - now(); left > 0; left = lastInput + quietMs - now()) {
      await new Promise((resolve) => setTimeout(resolve, left))
    }
  }

  return {
    settled,
    stop: () => {
      for (const type of INPUT_EVENTS) target.removeEventListener(type, note, { capture: true })
    },
  }
}

let page: InputQuiet | null = null

/** The page's own watch, started on first use and kept for the page's life; null without a window. */
export function pageInputQuiet(): InputQuiet | null {
  if (typeof window === 'undefined') return null
  page ??= watchInputQuiet(window)
  return page
}
