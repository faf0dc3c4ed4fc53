export interface MenuItem {
  id: string
  label: string
  icon?: string
  badge?: string
  description?: string
  shortcut?: string
  checked?: boolean
  disabled?: boolean
  danger?: boolean
  separatorBefore?: boolean
}

/** The next enabled item from `from` in `step` direction, wrapping around; -1 when none is enabled. */
export function nextEnabled(items: readonly MenuItem[], from: number, step: 1 | -1): number {
  for (let n = 1; n <= items.length; n++) {
    const index = (((from + step * n) % items.length) + items.length) % items.length
    if (!items[index]!.disabled) return index
  }
  return -1
}

/** The item active on opening: the checked one, else the first enabled one. */
export function initialActive(items: readonly MenuItem[]): number {
  const checked = items.findIndex((item) => item.checked && !item.disabled)
  return checked >= 0 ? checked : nextEnabled(items, -1, 1)
}
