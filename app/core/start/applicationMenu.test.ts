// @vitest-environment happy-dom
import { createPinia, setActivePinia } from 'pinia'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createMemoryHistory } from 'vue-router'
import { createDesktopBridge } from '@/core/platform/desktopBridge'
import type { ShellMenu } from '@/core/platform/menuModel'
import { fakeShellIpc, rejectWith } from '@/core/platform/testing'
import { createAppRouter } from '@/core/router/createAppRouter'
import { setLocale } from '@/i18n'
import { resetLocaleState } from '@/i18n/localeState'
import { menuModel } from '@/library/menu/menuModel'
import { installApplicationMenu } from './applicationMenu'

const flush = () => new Promise((resolve) => setTimeout(resolve))
const installed = (calls: { command: string; args?: Record<string, unknown> }[]) =>
  calls.filter((call) => call.command === 'plugin:menu|set_app_menu').map((call) => call.args!.menu as ShellMenu)

beforeEach(() => {
  setActivePinia(createPinia())
  resetLocaleState()
})
afterEach(() => resetLocaleState())

describe('application menu', () => {
  it('is rebuilt with new texts and the same ids when the language changes', async () => {
    const shell = fakeShellIpc()
    const stop = installApplicationMenu(createDesktopBridge(shell.ipc), createAppRouter(createMemoryHistory()), () => menuModel('other'))
    await flush()
    setLocale('en', { persist: false })
    await flush()
    stop()
    const [german, english] = installed(shell.calls)
    expect(german!.submenus.map((submenu) => submenu.text)).toEqual(['Datei', 'Bearbeiten', 'Ansicht', 'Fenster', 'Hilfe'])
    expect(english!.submenus.map((submenu) => submenu.text)).toEqual(['File', 'Edit', 'View', 'Window', 'Help'])
    expect(english!.submenus.at(-1)!.items).toEqual([
      { type: 'custom', id: 'help.overview', text: 'Show keyboard shortcuts', accelerator: 'CmdOrCtrl+/' },
      { type: 'separator' },
      { type: 'custom', id: 'help.about', text: 'About Coffermaster' },
    ])
    expect(german!.submenus.map((submenu) => submenu.id)).toEqual(english!.submenus.map((submenu) => submenu.id))
  })

  it('navigates when a route entry is picked', async () => {
    const shell = fakeShellIpc()
    const router = createAppRouter(createMemoryHistory())
    const push = vi.spyOn(router, 'push')
    installApplicationMenu(createDesktopBridge(shell.ipc), router, () => menuModel('mac'))
    await flush()
    shell.emit('menu-item', { id: 'app.about' })
    await Promise.all(push.mock.results.map((result) => result.value))
    expect(router.currentRoute.value.path).toBe('/einstellungen/ueber')
  })

  it('lets a failed installation pass without an unhandled rejection', async () => {
    const shell = fakeShellIpc({ 'plugin:menu|set_app_menu': rejectWith('no menu') })
    const unhandled: unknown[] = []
    const record = (reason: unknown) => unhandled.push(reason)
    process.on('unhandledRejection', record)
    installApplicationMenu(createDesktopBridge(shell.ipc), createAppRouter(createMemoryHistory()), () => menuModel('other'))
    await flush()
    await flush()
    process.off('unhandledRejection', record)
    expect(installed(shell.calls)).toHaveLength(1)
    expect(unhandled).toEqual([])
  })
})
