export const VIEWPORT_MARGIN = 8
export const TRIGGER_GAP = 6

export interface Rect {
  top: number
  left: number
  right: number
  bottom: number
}

export interface Placement {
  top: number
  left: number
  maxHeight: number
  above: boolean
  align: 'left' | 'right'
}

/**
 * Where a menu of `width` × `height` goes next to its trigger: aligned as asked if that fits,
 * else the other way; below unless it does not fit there and there is more room above; never
 * taller than the room it has.
 */
export function placeDropdown(
  trigger: Rect,
  menu: { width: number; height: number },
  viewport: { width: number; height: number },
  align: 'left' | 'right' = 'right',
): Placement {
  const leftFor = (side: 'left' | 'right') => (side === 'left' ? trigger.left : trigger.right - menu.width)
  const fits = (left: number) => left >= VIEWPORT_MARGIN && left + menu.width <= viewport.width - VIEWPORT_MARGIN
  const other = align === 'left' ? 'right' : 'left'
  const chosen = fits(leftFor(align)) || !fits(leftFor(other)) ? align : other
  const maxLeft = Math.max(VIEWPORT_MARGIN, viewport.width - VIEWPORT_MARGIN - menu.width)
  const left = Math.min(Math.max(leftFor(chosen), VIEWPORT_MARGIN), maxLeft)

  const roomBelow = viewport.height - VIEWPORT_MARGIN - (trigger.bottom + TRIGGER_GAP)
  const roomAbove = trigger.top - TRIGGER_GAP - VIEWPORT_MARGIN
  const above = menu.height > roomBelow && roomAbove > roomBelow
  const maxHeight = Math.max(0, above ? roomAbove : roomBelow)
  const height = Math.min(menu.height, maxHeight)
  const top = above ? trigger.top - TRIGGER_GAP - height : trigger.bottom + TRIGGER_GAP
  return { top, left, maxHeight, above, align: chosen }
}
