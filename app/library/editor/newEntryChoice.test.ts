// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest'
import { initialTarget, typeForKey } from './newEntryChoice'

const letters = { password: 'P', note: 'N' }
const key = (k: string, extra: Partial<KeyboardEvent> = {}, target: EventTarget | null = document.body) =>
  ({ key: k, code: '', ctrlKey: false, metaKey: false, altKey: false, shiftKey: false, target, ...extra }) as KeyboardEvent

describe('choosing the type of a new entry', () => {
  it.each([
    ['n', {}, 'note'],
    ['P', { shiftKey: true }, 'password'],
    ['n', { ctrlKey: true }, null],
    ['n', { metaKey: true }, null],
    ['p', { altKey: true }, null],
    ['x', {}, null],
  ])('key %s %o chooses %s', (k, extra, type) => {
    expect(typeForKey(key(k, extra), letters)).toBe(type)
  })

  it('leaves letters typed into a field alone', () => {
    const select = document.createElement('select')
    expect(typeForKey(key('n', {}, select), letters)).toBeNull()
  })

  it('takes the asked collection only when writable, else the first writable one', () => {
    expect(initialTarget('b', ['a', 'b'])).toBe('b')
    expect(initialTarget('read-only', ['a', 'b'])).toBe('a')
    expect(initialTarget(null, [])).toBeNull()
  })
})
