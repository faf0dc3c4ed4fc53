import { translate } from '@/i18n/i18n'
import type { AppMenu } from '@/core/platform/menuModel'
import type { OsFamily } from '@/core/platform/osFamily'

/**
 * The desktop application menu. For now it carries only the entries that need no shortcut table:
 * the shell's standard editing and window items, quitting and the about page. The shortcut
 * entries (new entry, save, lock, search, …) join when the shortcut table exists.
 */
export function menuModel(os: OsFamily, t: (key: string) => string = translate): AppMenu {
  const predefined = (item: string, key: string) => ({ type: 'predefined' as const, item, text: t(key) })
  const separator = { type: 'separator' as const }
  const about = { type: 'route' as const, id: 'about', text: t('desktop.menu.about'), path: '/einstellungen/ueber' }
  const mac = os === 'mac'
  return {
    submenus: [
      ...(mac
        ? [{ id: 'app', text: t('app.name'), entries: [about, separator, predefined('Hide', 'desktop.menu.hide'), predefined('HideOthers', 'desktop.menu.hideOthers'), predefined('ShowAll', 'desktop.menu.showAll'), separator, predefined('Quit', 'desktop.menu.quit')] }]
        : []),
      { id: 'file', text: t('desktop.menu.file'), entries: [mac ? predefined('CloseWindow', 'desktop.menu.closeWindow') : predefined('Quit', 'desktop.menu.quit')] },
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
        ],
      },
      {
        id: 'window',
        text: t('desktop.menu.window'),
        entries: [predefined('Minimize', 'desktop.menu.minimize'), predefined('Maximize', 'desktop.menu.zoom'), ...(mac ? [] : [separator, predefined('CloseWindow', 'desktop.menu.closeWindow')])],
      },
      ...(mac ? [] : [{ id: 'help', text: t('desktop.menu.help'), entries: [about] }]),
    ],
  }
}
