import { translate } from '@/i18n/i18n'
import type { AppMenu, AppMenuEntry } from '@/core/platform/menuModel'
import type { OsFamily } from '@/core/platform/osFamily'
import { shortcutById, type KeyCombo, type ShortcutId } from '@/library/shortcuts/shortcutTable'

/** "CmdOrCtrl+Alt+Shift+K": the modifiers present, in that order, then the key. */
export function accelerator(combo: KeyCombo): string {
  const key = [...combo.key].length === 1 ? combo.key.toUpperCase() : combo.key
  return [combo.mod && 'CmdOrCtrl', combo.alt && 'Alt', combo.shift && 'Shift', key].filter(Boolean).join('+')
}

/**
 * The desktop application menu, built from the shortcut table: a shortcut entry carries the
 * table's label and combo, and choosing it dispatches that key press (`dispatchShortcut`), so the
 * screens' own shortcut listeners do the work. `copyPassword` has no entry.
 */
export function menuModel(os: OsFamily, t: (key: string) => string = translate): AppMenu {
  const predefined = (item: string, key: string): AppMenuEntry => ({ type: 'predefined', item, text: t(key) })
  const shortcut = (id: ShortcutId): AppMenuEntry => {
    const definition = shortcutById(id)
    return { type: 'shortcut', id, text: t(definition.labelKey), accelerator: accelerator(definition.combo) }
  }
  const separator: AppMenuEntry = { type: 'separator' }
  const about: AppMenuEntry = { type: 'route', id: 'about', text: t('desktop.menu.about'), path: '/einstellungen/ueber' }
  const mac = os === 'mac'
  const onlyMac = (...entries: AppMenuEntry[]) => (mac ? entries : [])
  const notMac = (...entries: AppMenuEntry[]) => (mac ? [] : entries)
  return {
    submenus: [
      ...(mac
        ? [
            {
              id: 'app',
              text: t('app.name'),
              entries: [
                about,
                separator,
                shortcut('settings'),
                separator,
                predefined('Hide', 'desktop.menu.hide'),
                predefined('HideOthers', 'desktop.menu.hideOthers'),
                predefined('ShowAll', 'desktop.menu.showAll'),
                separator,
                predefined('Quit', 'desktop.menu.quit'),
              ],
            },
          ]
        : []),
      {
        id: 'file',
        text: t('desktop.menu.file'),
        entries: [
          shortcut('newEntry'),
          shortcut('save'),
          separator,
          shortcut('lock'),
          separator,
          ...onlyMac(predefined('CloseWindow', 'desktop.menu.closeWindow')),
          ...notMac(shortcut('settings'), separator, predefined('Quit', 'desktop.menu.quit')),
        ],
      },
      {
        id: 'edit',
        text: t('desktop.menu.edit'),
        entries: [
          predefined('Undo', 'desktop.menu.undo'),
          predefined('Redo', 'desktop.menu.redo'),
          separator,
          predefined('Cut', 'desktop.menu.cut'),
          predefined('Copy', 'desktop.menu.copy'),
          predefined('Paste', 'desktop.menu.paste'),
          predefined('SelectAll', 'desktop.menu.selectAll'),
          separator,
          shortcut('edit'),
          shortcut('favorite'),
          shortcut('share'),
          shortcut('delete'),
          separator,
          shortcut('copyUsername'),
          shortcut('copyTotp'),
        ],
      },
      { id: 'view', text: t('desktop.menu.view'), entries: [shortcut('search'), shortcut('allEntries'), ...onlyMac(separator, predefined('Fullscreen', 'desktop.menu.fullscreen'))] },
      {
        id: 'window',
        text: t('desktop.menu.window'),
        entries: [predefined('Minimize', 'desktop.menu.minimize'), predefined('Maximize', 'desktop.menu.zoom'), ...notMac(separator, predefined('CloseWindow', 'desktop.menu.closeWindow'))],
      },
      { id: 'help', text: t('desktop.menu.help'), entries: [shortcut('overview'), ...notMac(separator, about)] },
    ],
  }
}
