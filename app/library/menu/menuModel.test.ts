// @vitest-environment happy-dom
import { describe, expect, it, vi } from 'vitest'
import { attachLockShortcut } from '@/core/lock/lockShortcut'
import { toShellMenu } from '@/core/platform/menuModel'
import { translateIn } from '@/i18n/i18n'
import { matchShortcut } from '@/library/shortcuts/shortcutMatcher'
import { attachShortcuts } from '@/library/shortcuts/useShortcuts'
import { SHORTCUTS } from '@/library/shortcuts/shortcutTable'
import { dispatchShortcut, shortcutKeyEvent } from './dispatchShortcut'
import { accelerator, menuModel } from './menuModel'

const german = (key: string) => translateIn('de', key)
const shortcutEntries = (os: 'mac' | 'other') =>
  menuModel(os, german).submenus.flatMap((submenu) => submenu.entries.flatMap((entry) => (entry.type === 'shortcut' ? [{ submenu: submenu.id, ...entry }] : [])))

describe('the application menu', () => {
  it.each(['mac', 'other'] as const)('on %s lays out the submenus and their entries in order', (os) => {
    const outline = menuModel(os, german).submenus.map((submenu) => [
      submenu.id,
      submenu.entries.map((entry) => (entry.type === 'separator' ? '-' : entry.type === 'predefined' ? entry.item : entry.id)).join(' '),
    ])
    const expected =
      os === 'mac'
        ? [
            ['app', 'about - settings - Hide HideOthers ShowAll - Quit'],
            ['file', 'newEntry save - lock - CloseWindow'],
            ['edit', 'Undo Redo - Cut Copy Paste SelectAll - edit favorite share delete - copyUsername copyTotp'],
            ['view', 'search allEntries - Fullscreen'],
            ['window', 'Minimize Maximize'],
            ['help', 'overview'],
          ]
        : [
            ['file', 'newEntry save - lock - settings - Quit'],
            ['edit', 'Undo Redo - Cut Copy Paste SelectAll - edit favorite share delete - copyUsername copyTotp'],
            ['view', 'search allEntries'],
            ['window', 'Minimize Maximize - CloseWindow'],
            ['help', 'overview - about'],
          ]
    expect(outline).toEqual(expected)
  })

  it('names the shortcut entries by the table in the interface language, with their accelerators', () => {
    const entries = Object.fromEntries(shortcutEntries('other').map((entry) => [`${entry.submenu}.${entry.id}`, `${entry.text} ${entry.accelerator}`]))
    expect(entries).toEqual({
      'file.newEntry': 'Neuer Eintrag CmdOrCtrl+N',
      'file.save': 'Speichern CmdOrCtrl+S',
      'file.lock': 'App sperren CmdOrCtrl+L',
      'file.settings': 'Einstellungen öffnen CmdOrCtrl+,',
      'edit.edit': 'Bearbeiten CmdOrCtrl+E',
      'edit.favorite': 'Favorit an oder aus CmdOrCtrl+D',
      'edit.share': 'Weitergeben CmdOrCtrl+Shift+S',
      'edit.delete': 'Löschen CmdOrCtrl+Backspace',
      'edit.copyUsername': 'Benutzername kopieren CmdOrCtrl+Shift+C',
      'edit.copyTotp': 'Einmalcode kopieren CmdOrCtrl+Alt+C',
      'view.search': 'Suchen CmdOrCtrl+F',
      'view.allEntries': 'Alle Einträge CmdOrCtrl+0',
      'help.overview': 'Tastenkürzel anzeigen CmdOrCtrl+/',
    })
    expect(accelerator({ key: 'c', mod: true, alt: true, shift: true })).toBe('CmdOrCtrl+Alt+Shift+C')
    expect(menuModel('mac', german).submenus[0]!.text).toBe('Coffermaster')
    // Menu item ids are `<submenu>.<entry>`, so the same shortcut may appear in two submenus.
    expect([...toShellMenu(menuModel('mac', german)).actions.keys()]).toContain('app.settings')
  })

  it.each(['mac', 'other'] as const)('on %s dispatches key presses that the table gives back to the same shortcut', (os) => {
    for (const entry of shortcutEntries(os)) {
      const event = shortcutKeyEvent(SHORTCUTS.find((row) => row.id === entry.id)!.combo, os)
      expect(matchShortcut(event, { os, environment: 'desktop' })?.definition.id, entry.id).toBe(entry.id)
    }
  })

  it('runs a chosen entry once, through the listeners on the window; an unknown id throws', () => {
    const favorite = vi.fn()
    const lock = vi.fn()
    const detach = attachShortcuts(window, { favorite }, undefined, { os: 'other', environment: 'desktop', hasSelection: () => false })
    const detachLock = attachLockShortcut(window, 'desktop', 'other', lock)
    dispatchShortcut('favorite', 'other')
    dispatchShortcut('lock', 'other')
    detach()
    detachLock()
    expect(favorite).toHaveBeenCalledTimes(1)
    expect(lock).toHaveBeenCalledTimes(1)
    expect(() => dispatchShortcut('print', 'other')).toThrow('Unknown shortcut: print')
  })
})
