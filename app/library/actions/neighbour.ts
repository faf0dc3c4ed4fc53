/** The row after `id` among the visible rows, else the row before it; null when there is none. */
export function neighbourOf(visibleIds: readonly string[], id: string): string | null {
  const index = visibleIds.indexOf(id)
  if (index < 0) return null
  return visibleIds[index + 1] ?? visibleIds[index - 1] ?? null
}
