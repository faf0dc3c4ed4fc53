// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from 'vitest'
import { effectScope } from 'vue'
import { attachLockShortcut } from '@/core/lock/lockShortcut'
import { i18n } from '@/i18n/i18n'
import { shortcutById, shortcutLabel } from './shortcutTable'
import { attachShortcuts, useShortcuts } from './useShortcuts'

const WIN = { os: 'other' as const, environment: 'desktop' as const, hasSelection: () => false }

function press(init: KeyboardEventInit, target: EventTarget = document.body): KeyboardEvent {
  const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init })
  target.dispatchEvent(event)
  return event
}

const detachers: Array<() => void> = []
afterEach(() => {
  while (detachers.length) detachers.pop()!()
  document.body.innerHTML = ''
})

describe('shortcut listener', () => {
  it('runs the action with the digit and marks the key press as handled', () => {
    const collection = vi.fn()
    detachers.push(attachShortcuts(window, { collection }, undefined, WIN))
    const event = press({ key: '2', code: 'Digit2', ctrlKey: true })
    expect(collection).toHaveBeenCalledWith(event, 2)
    expect(event.defaultPrevented).toBe(true)
  })

  it('keeps the default of a key press it has no action for', () => {
    detachers.push(attachShortcuts(window, { search: vi.fn() }, undefined, WIN))
    expect(press({ key: 'd', ctrlKey: true }).defaultPrevented).toBe(false)
  })

  it('lets the first registration that handles a key press have it alone', () => {
    const first = vi.fn()
    const second = vi.fn()
    detachers.push(attachShortcuts(window, { search: first }, undefined, WIN))
    detachers.push(attachShortcuts(window, { search: second, escape: second }, undefined, WIN))
    press({ key: 'f', ctrlKey: true })
    press({ key: 'Escape' })
    expect(first).toHaveBeenCalledTimes(1)
    expect(second).toHaveBeenCalledTimes(1)
    expect(second.mock.calls[0]![0].key).toBe('Escape')
  })

  it('locks once: the lock listener takes Ctrl+L before any registration sees it', () => {
    const lock = vi.fn()
    const settings = vi.fn()
    detachers.push(attachLockShortcut(window, 'desktop', 'other', lock))
    detachers.push(attachShortcuts(window, { settings }, undefined, WIN))
    press({ key: 'l', code: 'KeyL', ctrlKey: true })
    expect(lock).toHaveBeenCalledTimes(1)
    expect(settings).not.toHaveBeenCalled()
  })

  it('goes away with the component or scope that registered it', () => {
    vi.spyOn(navigator, 'platform', 'get').mockReturnValue('Win32')
    const search = vi.fn()
    const scope = effectScope()
    scope.run(() => useShortcuts({ search }))
    press({ key: 'f', code: 'KeyF', ctrlKey: true })
    scope.stop()
    press({ key: 'f', code: 'KeyF', ctrlKey: true })
    expect(search).toHaveBeenCalledTimes(1)
  })
})

describe('shortcut table', () => {
  it('refuses an id it does not know', () => {
    expect(() => shortcutById('nope')).toThrow(new Error('Unknown shortcut: nope'))
  })

  const german = (key: string) => String(i18n.global.t(key, {}, { locale: 'de' }))
  const english = (key: string) => String(i18n.global.t(key, {}, { locale: 'en' }))

  it.each([
    ['share', 'other', 'desktop', german, 'Strg+Umschalt+S'],
    ['share', 'mac', 'desktop', german, '⌘⇧S'],
    ['copyTotp', 'other', 'desktop', german, 'Strg+Alt+C'],
    ['copyTotp', 'mac', 'desktop', german, '⌘⌥C'],
    ['lock', 'other', 'web', german, 'Alt+L'],
    ['lock', 'mac', 'web', german, '⌥L'],
    ['lock', 'other', 'desktop', english, 'Ctrl+L'],
    ['collection', 'other', 'desktop', german, 'Strg+1…9'],
    ['collection', 'mac', 'web', german, '⌥1…9'],
    ['delete', 'mac', 'desktop', german, '⌘⌫'],
    ['escape', 'other', 'desktop', german, 'Esc'],
    ['moveDown', 'other', 'desktop', german, '↓'],
    ['openEntry', 'other', 'desktop', german, '↵'],
    ['settings', 'other', 'desktop', english, 'Ctrl+,'],
    ['search', 'other', 'web', english, 'Ctrl+F'],
  ] as const)('label of %s on %s (%s)', (id, os, environment, t, label) => {
    expect(shortcutLabel(id, { os, environment, t })).toBe(label)
  })
})
