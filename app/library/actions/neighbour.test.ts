import { describe, expect, it } from 'vitest'
import { neighbourOf } from './neighbour'

describe('the neighbour of an entry', () => {
  it.each([
    [['a', 'b', 'c'], 'a', 'b'],
    [['a', 'b', 'c'], 'b', 'c'],
    [['a', 'b', 'c'], 'c', 'b'],
    [['a'], 'a', null],
    [['a', 'b'], 'x', null],
  ] as const)('in %j of %s is %s', (ids, id, expected) => {
    expect(neighbourOf(ids, id)).toBe(expected)
  })
})
