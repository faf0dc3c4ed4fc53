import { execFile } from 'node:child_process'
import { promisify } from 'node:util'
import { expect, test } from '@playwright/test'
import type { Page } from 'puppeteer-core'
import { ADA } from '../support/libraryVault'
import { onPath, useSeededShellLibrary } from '../support/shellLibrary'
import { invokeShell, type RunningShell } from '../support/shellProcess'

// The shell's application menu, built by the page from its shortcut table: read back from the
// real menu bar, clicked with the real pointer, and its accelerators pressed as real keys.
const run = promisify(execFile)

interface Rect {
  x: number
  y: number
  width: number
  height: number
}
interface InstalledItem {
  type: 'item' | 'separator'
  id?: string
  text?: string
  shortcut?: string
  rect?: Rect
}
interface InstalledMenu {
  submenus: { id: string; text: string; open: boolean; rect: Rect; items: InstalledItem[] }[]
}

async function installedMenu(shell: RunningShell): Promise<InstalledMenu> {
  const answer = await invokeShell(shell, 'plugin:menu|app_menu')
  if (!answer.ok) throw new Error(`app_menu failed: ${JSON.stringify(answer.value)}`)
  return answer.value as InstalledMenu
}

const centre = (rect: Rect) => [String(Math.round(rect.x + rect.width / 2)), String(Math.round(rect.y + rect.height / 2))]

async function clickAt(shell: RunningShell, rect: Rect): Promise<void> {
  await run('xdotool', ['mousemove', ...centre(rect), 'click', '1'], { env: shell.env })
}

/** Opens a submenu of the bar and chooses one of its items, each by a click where it is shown. */
async function chooseFromMenu(shell: RunningShell, submenuId: string, itemId: string): Promise<void> {
  const submenu = (await installedMenu(shell)).submenus.find((candidate) => candidate.id === submenuId)!
  await clickAt(shell, submenu.rect)
  let item: InstalledItem | undefined
  await expect
    .poll(async () => {
      item = (await installedMenu(shell)).submenus.find((candidate) => candidate.id === submenuId)!.items.find((candidate) => candidate.id === itemId)
      return item?.rect !== undefined
    })
    .toBe(true)
  await clickAt(shell, item!.rect!)
}

/**
 * A key press as the keyboard sends it, through Qt first. A click on the list's heading (which
 * does nothing) gives the window the keyboard focus on the bare display.
 */
async function pressKey(shell: RunningShell, key: string): Promise<void> {
  const bar = (await installedMenu(shell)).submenus[0]!.rect
  const heading = await shell.page.$eval('h1', (element) => {
    const rect = element.getBoundingClientRect()
    return { x: rect.x + 10, y: rect.y + rect.height / 2 }
  })
  const x = String(Math.round(bar.x + heading.x))
  const y = String(Math.round(bar.y + bar.height + heading.y))
  await run('xdotool', ['mousemove', x, y, 'click', '1'], { env: shell.env })
  await run('xdotool', ['key', '--clearmodifiers', key], { env: shell.env })
}

const favoriteToasts = (page: Page) =>
  page.$$eval('.toast', (toasts) => toasts.map((toast) => toast.textContent ?? '').filter((text) => /Favoriten/.test(text)).length)
const starLabel = (page: Page) =>
  page.$eval('[aria-label="Eintrag GitHub"] .entry-actions__favorite', (button) => button.getAttribute('aria-label')).catch(() => null)

test.describe('the application menu in the desktop shell', () => {
  test.describe.configure({ timeout: 300_000 })
  const library = useSeededShellLibrary('coffermaster-menu-')

  test('holds the table in German, does one thing per key press or choice, and locks from the menu', async () => {
    const shell = await library.start()
    const page = shell.page
    await onPath(page, /^\/anmelden$/)
    await page.waitForSelector('input[autocomplete=username]')
    await page.type('input[autocomplete=username]', ADA.email)
    await page.type('input[autocomplete=current-password]', ADA.password)
    await page.keyboard.press('Enter')
    await onPath(page, /^\/alle(\/[0-9a-f-]+)?$/)

    const menu = await installedMenu(shell)
    expect(menu.submenus.map((submenu) => submenu.text)).toEqual(['Datei', 'Bearbeiten', 'Ansicht', 'Fenster', 'Hilfe'])
    const entries = (id: string) =>
      menu.submenus.find((submenu) => submenu.id === id)!.items.map((item) => (item.type === 'separator' ? '-' : `${item.text} ${item.shortcut}`.trim()))
    expect(entries('file')).toEqual(['Neuer Eintrag Ctrl+N', 'Speichern Ctrl+S', '-', 'App sperren Ctrl+L', '-', 'Einstellungen öffnen Ctrl+,', '-', 'Coffermaster beenden Ctrl+Q'])
    expect(entries('edit').slice(-7)).toEqual([
      'Bearbeiten Ctrl+E',
      'Favorit an oder aus Ctrl+D',
      'Weitergeben Ctrl+Shift+S',
      'Löschen Ctrl+Backspace',
      '-',
      'Benutzername kopieren Ctrl+Shift+C',
      'Einmalcode kopieren Ctrl+Alt+C',
    ])
    expect(entries('view')).toEqual(['Suchen Ctrl+F', 'Alle Einträge Ctrl+0'])
    expect(entries('help')).toEqual(['Tastenkürzel anzeigen Ctrl+/', '-', 'Über Coffermaster'])

    await page.click(`[role=option][data-entry-id="${library.vault.ids.github}"]`)
    await page.waitForSelector('[aria-label="Eintrag GitHub"]')
    expect(await starLabel(page)).toBe('Favorit entfernen')

    // The accelerator as a real key press: the star goes off once (twice would bring it back).
    await pressKey(shell, 'ctrl+d')
    await expect.poll(() => starLabel(page), { timeout: 30_000 }).toBe('Als Favorit markieren')
    await expect.poll(() => favoriteToasts(page)).toBe(1)

    // The same entry chosen from the menu: on again, once.
    await chooseFromMenu(shell, 'edit', 'edit.favorite')
    await expect.poll(() => starLabel(page), { timeout: 30_000 }).toBe('Favorit entfernen')
    await expect.poll(() => favoriteToasts(page)).toBe(2)

    // The overview from the Help menu.
    await chooseFromMenu(shell, 'help', 'help.overview')
    await page.waitForFunction(() => [...document.querySelectorAll('[role=dialog] h2')].some((title) => title.textContent === 'Tastenkürzel'), { timeout: 30_000 })
    await page.keyboard.press('Escape')
    await page.waitForFunction(() => document.querySelectorAll('[role=dialog]').length === 0)

    // Locking from the menu.
    await chooseFromMenu(shell, 'file', 'file.lock')
    await onPath(page, /^\/gesperrt$/)
  })
})
