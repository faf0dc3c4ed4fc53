import { chmodSync, mkdtempSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { expect, test } from '@playwright/test'
import { invokeShell, startShell, type RunningShell } from '../support/shellProcess'

test.describe('the facilities the page may use', () => {
  let shell: RunningShell
  let scratch: string

  test.beforeAll(async () => {
    scratch = mkdtempSync(join(tmpdir(), 'coffermaster-opener-'))
    // The system browser of this test only writes down what it was asked to open.
    const browser = join(scratch, 'browser.sh')
    writeFileSync(browser, `#!/bin/sh\nprintf '%s\\n' "$@" >> "${join(scratch, 'opened.txt')}"\n`)
    chmodSync(browser, 0o755)
    // No desktop and no registered handlers: the opener falls back to $BROWSER.
    shell = await startShell({
      env: { BROWSER: browser, XDG_CURRENT_DESKTOP: '', XDG_DATA_HOME: scratch, XDG_DATA_DIRS: scratch },
    })
  })
  test.afterAll(async () => {
    await shell?.stop()
    rmSync(scratch, { recursive: true, force: true })
  })

  const invoke = (command: string, args?: Record<string, unknown>) => invokeShell(shell, command, args)

  test('clipboard: write, write HTML with a text alternative, read and clear', async () => {
    expect(await invoke('plugin:clipboard|write_text', { text: 'kopiert' })).toEqual({ ok: true, value: null })
    expect(await invoke('plugin:clipboard|read_text')).toEqual({ ok: true, value: 'kopiert' })
    await invoke('plugin:clipboard|write_html', { html: '<b>fett</b>', altText: 'fett' })
    expect(await invoke('plugin:clipboard|read_text')).toEqual({ ok: true, value: 'fett' })
    await invoke('plugin:clipboard|clear')
    expect(await invoke('plugin:clipboard|read_text')).toEqual({ ok: true, value: '' })
    expect((await invoke('plugin:clipboard|write_html', { html: '<b>x</b>' })).ok).toBe(false)
  })

  test('events: listening yields an unlisten, and a malformed unlisten is refused', async () => {
    const ids = await shell.page.evaluate(async () => {
      const ipc = (window as any).__COFFERMASTER_IPC__
      const unlisten = await ipc.listen('menu-item', () => {})
      await unlisten()
      return 'done'
    })
    expect(ids).toBe('done')
    expect((await invoke('plugin:event|unlisten', { event: 'menu-item', id: -1 })).ok).toBe(false)
  })

  test('menu: installs a well-formed menu and refuses a malformed one', async () => {
    const menu = {
      submenus: [
        { id: 'edit', text: 'Bearbeiten', items: [{ type: 'predefined', item: 'Copy', text: 'Kopieren' }, { type: 'separator' },
          { type: 'custom', id: 'edit.favorite', text: 'Favorit', accelerator: 'CmdOrCtrl+D' }] },
      ],
    }
    expect(await invoke('plugin:menu|set_app_menu', { menu })).toEqual({ ok: true, value: null })
    const refused = await invoke('plugin:menu|set_app_menu', { menu: { submenus: [{ id: 'x', text: 'X', items: [{ type: 'route' }] }] } })
    expect(refused.ok).toBe(false)
    expect((await invoke('plugin:menu|set_app_menu', { menu: 'not a menu' })).ok).toBe(false)
  })

  test('opener: http and https addresses go to the system browser, nothing else', async () => {
    expect(await invoke('plugin:opener|open_url', { url: 'https://example.com/hilfe' })).toEqual({ ok: true, value: null })
    for (const url of ['file:///etc/passwd', 'javascript:alert(1)', 'https://user:pw@example.com/', 'mailto:a@b.c']) {
      expect((await invoke('plugin:opener|open_url', { url })).ok, url).toBe(false)
    }
    const opened = join(scratch, 'opened.txt')
    await expect.poll(() => (existsSync(opened) ? readFileSync(opened, 'utf8') : '')).toBe('https://example.com/hilfe\n')
  })

  test('nothing else of the platform is reachable', async () => {
    for (const command of ['plugin:window|close', 'plugin:fs|read_file', 'plugin:updater|check', 'plugin:deep-link|register']) {
      const result = await invoke(command, {})
      expect(result.ok, command).toBe(false)
      expect(String(result.value)).toContain('not found')
    }
  })
})
