import { describe, expect, it } from 'vitest'
import { listKeyAction, moveTarget, type SelectionMove } from './selectionMove'

describe('moving the selection', () => {
  const ids = ['a', 'b', 'c']
  it.each<[string | null, SelectionMove, string | null]>([
    ['b', 1, 'c'],
    ['c', 1, 'c'],
    ['a', -1, 'a'],
    [null, 1, 'a'],
    [null, -1, 'a'],
    ['gone', 1, 'a'],
    ['b', 'first', 'a'],
    ['a', 'last', 'c'],
  ])('from %s by %s → %s', (selected, move, expected) => {
    expect(moveTarget(ids, selected, move)).toBe(expected)
  })

  it('has nowhere to go in an empty list', () => {
    expect([moveTarget([], null, 1), moveTarget([], 'a', 'last')]).toEqual([null, null])
  })
})

describe('keys on the list', () => {
  const key = (k: string, modifiers: Partial<KeyboardEvent> = {}) => ({ key: k, altKey: false, ctrlKey: false, metaKey: false, shiftKey: false, ...modifiers })
  it.each([
    [key('ArrowDown'), { kind: 'move', move: 1 }],
    [key('ArrowUp'), { kind: 'move', move: -1 }],
    [key('Home'), { kind: 'move', move: 'first' }],
    [key('End'), { kind: 'move', move: 'last' }],
    [key('Enter'), { kind: 'open' }],
    [key('Escape'), { kind: 'leave' }],
    [key('ArrowDown', { shiftKey: true }), null],
    [key('End', { ctrlKey: true }), null],
    [key('a'), null],
  ])('%j → %j', (event, expected) => {
    expect(listKeyAction(event)).toEqual(expected)
  })
})
