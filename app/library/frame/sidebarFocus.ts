/**
 * Moves the focus to the sidebar navigation's one tab stop (the current list's item), for screens
 * that hand the focus back to the navigation. False when the sidebar is not shown.
 */
export function focusSidebarNavigation(root: ParentNode = document): boolean {
  const item = root.querySelector<HTMLElement>('[data-sidebar-nav] [data-nav-key][tabindex="0"]')
  item?.focus()
  return item !== null
}
