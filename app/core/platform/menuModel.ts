/** The application menu as the page describes it; the bridge turns it into the shell's menu. */
export interface AppMenu {
  submenus: AppSubmenu[]
}

export interface AppSubmenu {
  id: string
  text: string
  entries: AppMenuEntry[]
}

export type AppMenuEntry =
  | { type: 'shortcut'; id: string; text: string; accelerator: string }
  | { type: 'route'; id: string; text: string; path: string }
  | { type: 'predefined'; item: string; text: string }
  | { type: 'separator' }

export type ActionableMenuEntry = Extract<AppMenuEntry, { type: 'shortcut' | 'route' }>

/** What the shell's menu facility takes. */
export type ShellMenuItem =
  | { type: 'custom'; id: string; text: string; accelerator?: string }
  | { type: 'predefined'; item: string; text: string }
  | { type: 'separator' }

export interface ShellMenu {
  submenus: { id: string; text: string; items: ShellMenuItem[] }[]
}

/**
 * Converts the page's menu into the shell's; custom items get the id `<submenu id>.<entry id>`,
 * and the returned table says which entry each id stands for.
 */
export function toShellMenu(menu: AppMenu): { menu: ShellMenu; actions: Map<string, ActionableMenuEntry> } {
  const actions = new Map<string, ActionableMenuEntry>()
  const submenus = menu.submenus.map((submenu) => ({
    id: submenu.id,
    text: submenu.text,
    items: submenu.entries.map((entry): ShellMenuItem => {
      if (entry.type === 'separator') return { type: 'separator' }
      if (entry.type === 'predefined') return { type: 'predefined', item: entry.item, text: entry.text }
      const id = `${submenu.id}.${entry.id}`
      actions.set(id, entry)
      return entry.type === 'shortcut' ? { type: 'custom', id, text: entry.text, accelerator: entry.accelerator } : { type: 'custom', id, text: entry.text }
    }),
  }))
  return { menu: { submenus }, actions }
}
