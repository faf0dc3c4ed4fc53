import { describe, expect, it } from 'vitest'
import { lockShortcutLabel } from './lockShortcutLabel'

const german = (name: 'ctrl' | 'alt') => ({ ctrl: 'Strg', alt: 'Alt' })[name]

describe('the lock shortcut on the lock screen', () => {
  it.each([
    ['other', 'desktop', 'Strg+L'],
    ['other', 'web', 'Alt+L'],
    ['mac', 'desktop', '⌘L'],
    ['mac', 'web', '⌥L'],
  ] as const)('%s, %s: %s', (os, environment, label) => {
    expect(lockShortcutLabel(os, environment, german)).toBe(label)
  })
})
