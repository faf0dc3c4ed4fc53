import { describe, expect, it } from 'vitest'
import { normalizeTag, normalizeTags } from './tags'

describe('tags', () => {
  it.each([
    ['#Work', 'work'],
    ['  work  ', 'work'],
    ['WORK', 'work'],
    ['wörk stuff', 'wörk-stuff'],
    ['## Reise  2026 ', 'reise-2026'],
    ['c++ & co.', 'c--co'],
    ['wo\u0308rk', 'wörk'],
    ['日本 語', '日本-語'],
    ['under_score-dash', 'under_score-dash'],
    ['#', ''],
    ['a'.repeat(40), 'a'.repeat(32)],
    ['ä'.repeat(40), 'ä'.repeat(32)],
  ])('normalizeTag(%j) is %j', (raw, expected) => {
    expect(normalizeTag(raw)).toBe(expected)
  })

  it('keeps unique, non-empty tags in German collation order', () => {
    expect(normalizeTags(['#Work', ' work ', 'WORK', 'wörk stuff'])).toEqual(['work', 'wörk-stuff'])
    expect(normalizeTags(['zebra', 'Äpfel', 'apfel', '#', 'ober'])).toEqual(['apfel', 'äpfel', 'ober', 'zebra'])
  })
})
