import { describe, expect, it, vi } from 'vitest'
import { BiometricError, ServerUrlError, UpdaterError } from './bridgeErrors'
import { createDesktopBridge } from './desktopBridge'
import { fakeShellIpc, rejectWith } from './testing'

describe('desktop bridge commands', () => {
  it('calls each shell command by its name with its arguments', async () => {
    const { ipc, calls } = fakeShellIpc({ get_server_url: () => 'https://vault.example', biometric_unlock: () => 'a2V5' })
    const bridge = createDesktopBridge(ipc)
    await bridge.biometric!.status('u1')
    await bridge.biometric!.enroll('u1', 's3cret')
    await expect(bridge.biometric!.unlock('u1')).resolves.toBe('a2V5')
    await bridge.biometric!.disable('u1')
    await bridge.updater!.check()
    await bridge.clipboard!.armClear('pw', 30)
    await bridge.clipboard!.disarmClear()
    await bridge.clipboard!.writeHtml('<b>x</b>', 'x')
    await expect(bridge.getServerUrl()).resolves.toBe('https://vault.example')
    expect(calls).toEqual([
      { command: 'biometric_status', args: { account: 'u1' } },
      { command: 'biometric_enroll', args: { account: 'u1', secret: 's3cret' } },
      { command: 'biometric_unlock', args: { account: 'u1' } },
      { command: 'biometric_disable', args: { account: 'u1' } },
      { command: 'update_check', args: undefined },
      { command: 'clipboard_arm_clear', args: { text: 'pw', seconds: 30 } },
      { command: 'clipboard_disarm_clear', args: undefined },
      { command: 'plugin:clipboard|write_html', args: { html: '<b>x</b>', altText: 'x' } },
      { command: 'get_server_url', args: undefined },
    ])
  })

  it.each([
    ['biometric code with detail', 'biometric_unlock', 'failed:os:42', BiometricError, { code: 'failed', detail: 'os:42' }],
    ['biometric rejection that is no text', 'biometric_unlock', new Error('x'), BiometricError, { code: 'failed', detail: 'invoke' }],
    ['updater code', 'update_check', 'check_failed', UpdaterError, { code: 'check_failed' }],
    ['updater rejection that is no text', 'update_check', 42, UpdaterError, { code: 'unknown' }],
    ['known address code', 'set_server_url', 'path_not_allowed', ServerUrlError, { code: 'path_not_allowed' }],
    ['storage failure', 'set_server_url', 'io: disk full', ServerUrlError, { code: 'io' }],
  ])('turns a %s into its error class', async (_label, command, rejection, errorClass, fields) => {
    const bridge = createDesktopBridge(fakeShellIpc({ [command]: rejectWith(rejection) }).ipc)
    const call = { biometric_unlock: () => bridge.biometric!.unlock('u1'), update_check: () => bridge.updater!.check(), set_server_url: () => bridge.setServerUrl('x') }[command]!
    const error = await call().catch((e: unknown) => e)
    expect(error).toBeInstanceOf(errorClass)
    expect(error).toMatchObject(fields)
  })

  it('counts a failing address lookup as no address and ignores failing log calls', async () => {
    const bridge = createDesktopBridge(fakeShellIpc({ get_server_url: rejectWith('no config dir'), log_frontend: rejectWith('gone') }).ipc)
    await expect(bridge.getServerUrl()).resolves.toBeNull()
    expect(() => bridge.log('route /alle')).not.toThrow()
  })

  it('masks invitation tokens in every log line, as the server does in its own', () => {
    const { ipc, calls } = fakeShellIpc()
    const bridge = createDesktopBridge(ipc)
    bridge.log('route /einladung/AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-_abcde')
    bridge.log('unhandled rejection: GET https://vault.example/api/v1/invitations/AbCdEfGh failed')
    expect(calls.map((call) => call.args)).toEqual([
      { message: 'route /einladung/…' },
      { message: 'unhandled rejection: GET https://vault.example/api/v1/invitations/… failed' },
    ])
  })
})

describe('desktop bridge facilities', () => {
  it.each([
    ['https://example.org/a b', true, 'https://example.org/a%20b'],
    ['https://user:pw@example.org/', false, null],
    ['mailto:someone@example.org', false, null],
    ['javascript:alert(1)', false, null],
  ])('openExternal(%s) → %s', async (url, expected, opened) => {
    const { ipc, calls } = fakeShellIpc()
    await expect(createDesktopBridge(ipc).openExternal(url)).resolves.toBe(expected)
    expect(calls.map((c) => c.args?.url)).toEqual(opened ? [opened] : [])
  })

  it('yields false when the shell fails to open an address', async () => {
    const bridge = createDesktopBridge(fakeShellIpc({ 'plugin:opener|open_url': rejectWith('denied') }).ipc)
    await expect(bridge.openExternal('https://example.org')).resolves.toBe(false)
  })

  it('installs the menu with composed ids and routes picked items to the latest handler', async () => {
    const { ipc, calls, emit } = fakeShellIpc()
    const bridge = createDesktopBridge(ipc)
    const lock = { type: 'shortcut' as const, id: 'lock', text: 'Sperren', accelerator: 'CmdOrCtrl+L' }
    const about = { type: 'route' as const, id: 'about', text: 'Über', path: '/einstellungen/ueber' }
    const menu = { submenus: [{ id: 'file', text: 'Datei', entries: [lock, { type: 'separator' as const }, { type: 'predefined' as const, item: 'Quit', text: 'Beenden' }, about] }] }
    const first = vi.fn()
    const second = vi.fn()
    await bridge.setMenu(menu, first)
    await bridge.setMenu(menu, second)
    expect(calls.at(-1)).toEqual({
      command: 'plugin:menu|set_app_menu',
      args: {
        menu: {
          submenus: [
            {
              id: 'file',
              text: 'Datei',
              items: [
                { type: 'custom', id: 'file.lock', text: 'Sperren', accelerator: 'CmdOrCtrl+L' },
                { type: 'separator' },
                { type: 'predefined', item: 'Quit', text: 'Beenden' },
                { type: 'custom', id: 'file.about', text: 'Über' },
              ],
            },
          ],
        },
      },
    })
    emit('menu-item', { id: 'file.about' })
    emit('menu-item', { id: 'file.unknown' })
    expect(first).not.toHaveBeenCalled()
    expect(second.mock.calls).toEqual([[about]])
  })

  it.each([
    ['sleep', 'sleep'],
    ['window-close', 'window-close'],
    ['lock-screen', 'screen-lock'],
    [null, 'screen-lock'],
  ])('system-lock payload %s → %s', async (payload, kind) => {
    const { ipc, emit } = fakeShellIpc()
    const seen = vi.fn()
    const stop = await createDesktopBridge(ipc).onSystemLock(seen)
    emit('system-lock', payload)
    stop()
    emit('system-lock', payload)
    expect(seen.mock.calls).toEqual([[kind]])
  })
})
