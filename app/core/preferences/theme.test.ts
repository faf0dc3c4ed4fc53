// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { applyAccountTheme, applyStoredTheme, onThemeChange, resetThemeState, setMode, setTheme } from './theme'

beforeEach(() => localStorage.clear())
afterEach(() => resetThemeState())

const root = () => [document.documentElement.dataset.theme, document.documentElement.dataset.mode]
const stored = () => JSON.parse(localStorage.getItem('cm.theme.v1') ?? 'null')

describe('stored theme at start-up', () => {
  it.each<[string | null, string[]]>([
    [null, ['petrol', 'light']],
    ['{"theme":"nachtblau","mode":"light"}', ['nachtblau', 'light']],
    ['{"theme":"nachtblau","mode":"dark"}', ['nachtblau', 'light']],
    ['{"theme":"pink"}', ['petrol', 'light']],
    ['{broken', ['petrol', 'light']],
  ])('%s → %j on the root element', (value, expected) => {
    if (value !== null) localStorage.setItem('cm.theme.v1', value)
    applyStoredTheme()
    expect(root()).toEqual(expected)
  })
})

describe('setTheme and setMode', () => {
  it('applies, stores and tells listeners when the theme changes', () => {
    const heard = vi.fn()
    onThemeChange(heard)
    setTheme('nachtblau')
    expect([root(), stored()]).toEqual([['nachtblau', 'light'], { theme: 'nachtblau', mode: 'light' }])
    expect(heard.mock.calls).toEqual([[{ theme: 'nachtblau', mode: 'light' }, 'user']])
  })

  it.each([
    ['an unknown theme', () => setTheme('pink')],
    ['an unknown mode', () => setMode('dark')],
  ])('ignores %s entirely', (_label, act) => {
    const heard = vi.fn()
    onThemeChange(heard)
    expect(act()).toEqual({ theme: 'petrol', mode: 'light' })
    expect([heard.mock.calls, stored()]).toEqual([[], null])
  })

  it('stores an unchanged value without telling listeners, and can skip storing', () => {
    const heard = vi.fn()
    onThemeChange(heard)
    setMode('light')
    expect(stored()).toEqual({ theme: 'petrol', mode: 'light' })
    localStorage.clear()
    setTheme('nachtblau', { persist: false, source: 'init' })
    expect([stored(), heard.mock.calls]).toEqual([null, [[{ theme: 'nachtblau', mode: 'light' }, 'init']]])
  })
})

describe('applyAccountTheme', () => {
  it.each([
    ['a known theme', 'nachtblau', [[{ theme: 'nachtblau', mode: 'light' }, 'account']]],
    ['an unknown theme', 'pink', [[{ theme: 'petrol', mode: 'light' }, 'init']]],
  ])('%s', (_label, theme, calls) => {
    const heard = vi.fn()
    onThemeChange(heard)
    applyAccountTheme(theme)
    expect(heard.mock.calls).toEqual(calls)
  })
})
