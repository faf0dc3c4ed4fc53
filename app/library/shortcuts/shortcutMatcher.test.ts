// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from 'vitest'
import type { Environment } from '@/core/platform/environment'
import type { OsFamily } from '@/core/platform/osFamily'
import { decideShortcut, matchShortcut, type ShortcutActions } from './shortcutMatcher'

type Press = { key: string; code?: string; ctrl?: boolean; meta?: boolean; alt?: boolean; shift?: boolean; repeat?: boolean; isComposing?: boolean }

function keydown({ key, code = '', ctrl, meta, alt, shift, repeat, isComposing }: Press): KeyboardEvent {
  return new KeyboardEvent('keydown', {
    key,
    code,
    ctrlKey: !!ctrl,
    metaKey: !!meta,
    altKey: !!alt,
    shiftKey: !!shift,
    repeat: !!repeat,
    isComposing: !!isComposing,
    bubbles: true,
    cancelable: true,
  })
}

const WIN = { os: 'other' as OsFamily, environment: 'desktop' as Environment }
const MAC = { os: 'mac' as OsFamily, environment: 'desktop' as Environment }
const WEB = { os: 'other' as OsFamily, environment: 'web' as Environment }
const MAC_WEB = { os: 'mac' as OsFamily, environment: 'web' as Environment }

describe('which row a key press matches', () => {
  it.each([
    ['Ctrl+F', WIN, { key: 'f', code: 'KeyF', ctrl: true }, 'search', undefined],
    ['Ctrl+Shift+S is share, not save', WIN, { key: 'S', code: 'KeyS', ctrl: true, shift: true }, 'share', undefined],
    ['Ctrl+S', WIN, { key: 's', code: 'KeyS', ctrl: true }, 'save', undefined],
    ['Ctrl+C', WIN, { key: 'c', code: 'KeyC', ctrl: true }, 'copyPassword', undefined],
    ['Ctrl+Shift+C', WIN, { key: 'C', code: 'KeyC', ctrl: true, shift: true }, 'copyUsername', undefined],
    ['Ctrl+Alt+C is copyTotp, not copyPassword', WIN, { key: 'c', code: 'KeyC', ctrl: true, alt: true }, 'copyTotp', undefined],
    ['⌘⌥C reads "ç" but is the C key', MAC, { key: 'ç', code: 'KeyC', meta: true, alt: true }, 'copyTotp', undefined],
    ['Ctrl+/', WIN, { key: '/', code: 'Slash', ctrl: true }, 'overview', undefined],
    ['Ctrl+Shift+/ where the slash needs Shift', WIN, { key: '/', code: 'Digit7', ctrl: true, shift: true }, 'overview', undefined],
    ['Ctrl+,', WIN, { key: ',', code: 'Comma', ctrl: true }, 'settings', undefined],
    ['Escape', WIN, { key: 'Escape', code: 'Escape' }, 'escape', undefined],
    ['ArrowDown', WIN, { key: 'ArrowDown', code: 'ArrowDown' }, 'moveDown', undefined],
    ['Enter', WIN, { key: 'Enter', code: 'Enter' }, 'openEntry', undefined],
    ['Ctrl+Backspace', WIN, { key: 'Backspace', code: 'Backspace', ctrl: true }, 'delete', undefined],
    ['Ctrl+0', WIN, { key: '0', code: 'Digit0', ctrl: true }, 'allEntries', undefined],
    ['Ctrl+3 carries the digit', WIN, { key: '3', code: 'Digit3', ctrl: true }, 'collection', 3],
    ['⌘9', MAC, { key: '9', code: 'Digit9', meta: true }, 'collection', 9],
    ['⌘F', MAC, { key: 'f', code: 'KeyF', meta: true }, 'search', undefined],
    ['Ctrl+L', WIN, { key: 'l', code: 'KeyL', ctrl: true }, 'lock', undefined],
    ['browser: Alt+L', WEB, { key: 'l', code: 'KeyL', alt: true }, 'lock', undefined],
    ['browser on macOS: ⌥L reads "¬"', MAC_WEB, { key: '¬', code: 'KeyL', alt: true }, 'lock', undefined],
    ['browser: Alt+N as a dead key', MAC_WEB, { key: 'Dead', code: 'KeyN', alt: true }, 'newEntry', undefined],
    ['browser: Alt+2 reads "€" on macOS', MAC_WEB, { key: '€', code: 'Digit2', alt: true }, 'collection', 2],
    ['an unidentified key counts by its physical key', WIN, { key: 'Unidentified', code: 'KeyF', ctrl: true }, 'search', undefined],
    ['shell: Ctrl+N', WIN, { key: 'n', code: 'KeyN', ctrl: true }, 'newEntry', undefined],
  ])('%s', (_name, context, press, id, digit) => {
    const match = matchShortcut(keydown(press), context)
    expect(match?.definition.id).toBe(id)
    expect(match?.digit).toBe(digit)
  })

  it.each([
    ['Ctrl+Shift+F (Shift is exact for letters)', WIN, { key: 'F', code: 'KeyF', ctrl: true, shift: true }],
    ['Ctrl+Meta+F (the other primary modifier is pressed too)', WIN, { key: 'f', code: 'KeyF', ctrl: true, meta: true }],
    ['Ctrl+F on macOS', MAC, { key: 'f', code: 'KeyF', ctrl: true }],
    ['Shift+Enter', WIN, { key: 'Enter', code: 'Enter', shift: true }],
    ['Ctrl+Escape', WIN, { key: 'Escape', code: 'Escape', ctrl: true }],
    ['browser: Ctrl+L belongs to the address bar', WEB, { key: 'l', code: 'KeyL', ctrl: true }],
    ['browser: Ctrl+N belongs to the browser', WEB, { key: 'n', code: 'KeyN', ctrl: true }],
    ['browser: Ctrl+3 belongs to the browser', WEB, { key: '3', code: 'Digit3', ctrl: true }],
    ['shell: Alt+3', WIN, { key: '3', code: 'Digit3', alt: true }],
    ['Ctrl+Shift+1 reads "!"', WIN, { key: '!', code: 'Digit1', ctrl: true, shift: true }],
    ['a plain letter', WIN, { key: 'f', code: 'KeyF' }],
    ['Alt+/ without the primary modifier', WIN, { key: '/', code: 'Slash', alt: true }],
  ])('no row: %s', (_name, context, press) => {
    expect(matchShortcut(keydown(press), context)).toBeNull()
  })
})

describe('what a registration does with a key press', () => {
  afterEach(() => {
    document.body.innerHTML = ''
  })

  const run = vi.fn()
  const every: ShortcutActions = { search: run, escape: run, moveDown: run, copyPassword: run, newEntry: run, collection: run }
  const noSelection = { ...WIN, hasSelection: () => false }

  /** Dispatches on a fresh element so that the event has a target, and decides there. */
  function decideOn(html: string, selector: string, press: Press, actions = every, isEnabled?: (id: string) => boolean, context = noSelection) {
    document.body.innerHTML = html
    const target = document.querySelector(selector)!
    let decision: ReturnType<typeof decideShortcut> | undefined
    target.addEventListener('keydown', (event) => {
      decision = decideShortcut(event as KeyboardEvent, actions, isEnabled, context)
    })
    target.dispatchEvent(keydown(press))
    return decision?.kind
  }

  it.each([
    ['Ctrl+F in a text field', '<input type="text">', 'input', { key: 'f', ctrl: true }, 'ignore'],
    ['Ctrl+F in a password field', '<input type="password">', 'input', { key: 'f', ctrl: true }, 'ignore'],
    ['Ctrl+F in a textarea', '<textarea></textarea>', 'textarea', { key: 'f', ctrl: true }, 'ignore'],
    ['Ctrl+F on a checkbox', '<input type="checkbox">', 'input', { key: 'f', ctrl: true }, 'run'],
    ['Ctrl+F inside editable content', '<div contenteditable="true"><p>x</p></div>', 'p', { key: 'f', ctrl: true }, 'ignore'],
    ['Ctrl+F inside a combobox', '<div role="combobox"><span>x</span></div>', 'span', { key: 'f', ctrl: true }, 'ignore'],
    ['Escape in a text field (allowed while typing)', '<input>', 'input', { key: 'Escape' }, 'run'],
    ['ArrowDown on a button', '<button>b</button>', 'button', { key: 'ArrowDown' }, 'ignore'],
    ['ArrowDown inside an option', '<div role="option"><span>o</span></div>', 'span', { key: 'ArrowDown' }, 'ignore'],
    ['ArrowDown on a link', '<a href="/x">x</a>', 'a', { key: 'ArrowDown' }, 'ignore'],
    ['ArrowDown on plain content', '<div tabindex="0">x</div>', 'div', { key: 'ArrowDown' }, 'run'],
    ['a held ArrowDown repeats', '<div tabindex="0">x</div>', 'div', { key: 'ArrowDown', repeat: true }, 'run'],
    ['a held Ctrl+N is swallowed, not repeated', '<div tabindex="0">x</div>', 'div', { key: 'n', ctrl: true, repeat: true }, 'suppress'],
    ['a key press during composition', '<div tabindex="0">x</div>', 'div', { key: 'f', ctrl: true, isComposing: true }, 'ignore'],
  ])('%s', (_name, html, selector, press, expected) => {
    expect(decideOn(html, selector, press)).toBe(expected)
  })

  it('takes the first matching row only: without a share action, Ctrl+Shift+S does not fall through to save', () => {
    expect(decideOn('<div></div>', 'div', { key: 'S', ctrl: true, shift: true }, { save: run })).toBe('ignore')
    expect(decideOn('<div></div>', 'div', { key: 'c', ctrl: true, alt: true }, { copyPassword: run })).toBe('ignore')
  })

  it('leaves Ctrl+C to the browser while text is selected', () => {
    const selected = { ...WIN, hasSelection: () => true }
    expect(decideOn('<div></div>', 'div', { key: 'c', ctrl: true }, every, undefined, selected)).toBe('ignore')
    expect(decideOn('<div></div>', 'div', { key: 'c', ctrl: true })).toBe('run')
  })

  it('asks isEnabled for the matched row', () => {
    const isEnabled = vi.fn((id: string) => id !== 'search')
    expect(decideOn('<div></div>', 'div', { key: 'f', ctrl: true }, every, isEnabled)).toBe('ignore')
    expect(isEnabled).toHaveBeenCalledWith('search')
    expect(decideOn('<div></div>', 'div', { key: '4', ctrl: true }, every, isEnabled)).toBe('run')
  })

  it('leaves a key press alone that another listener already handled', () => {
    document.body.innerHTML = '<div></div>'
    const event = keydown({ key: 'f', ctrl: true })
    event.preventDefault()
    expect(decideShortcut(event, every, undefined, noSelection).kind).toBe('ignore')
  })
})
