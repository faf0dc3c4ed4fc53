/**
 * The system share sheet is offered only on touch devices that have one; on a desktop the
 * browser's sheet (where it exists at all) is no better than the clipboard.
 */
export function shareSheetAvailable(scope: { navigator?: Navigator; matchMedia?: (query: string) => MediaQueryList } = globalThis): boolean {
  const nav = scope.navigator
  if (!nav || typeof nav.share !== 'function') return false
  return (nav.maxTouchPoints ?? 0) > 0 && !!scope.matchMedia?.('(pointer: coarse)').matches
}

export type ShareOutcome = 'shared' | 'cancelled' | 'failed'

export async function shareThroughSheet(text: string, title: string, nav: Navigator | undefined = globalThis.navigator): Promise<ShareOutcome> {
  if (!nav || typeof nav.share !== 'function') return 'failed'
  try {
    await nav.share({ text, title })
    return 'shared'
  } catch (error) {
    return error instanceof DOMException && error.name === 'AbortError' ? 'cancelled' : 'failed'
  }
}
