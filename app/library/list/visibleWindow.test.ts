import { describe, expect, it } from 'vitest'
import { isVirtual, revealScrollTop, SEARCH_ROW_HEIGHT, visibleWindow, type ListGeometry } from './visibleWindow'

const at = (scrollTop: number, viewportHeight = 600, draft = false, rowHeight?: number): ListGeometry => ({ scrollTop, viewportHeight, draft, ...(rowHeight ? { rowHeight } : {}) })

describe('the rendered window of a long list', () => {
  it.each<[string, number, ListGeometry, { start: number; end: number }]>([
    ['at the top', 10_000, at(0), { start: 0, end: 18 }],
    ['unmeasured list counts 600 px', 10_000, at(0, 0), { start: 0, end: 18 }],
    ['scrolled to row 100', 10_000, at(8 + 100 * 60), { start: 92, end: 119 }],
    ['a draft row shifts the rows by one', 10_000, at(8 + 100 * 60, 600, true), { start: 91, end: 118 }],
    ['a taller viewport renders more', 10_000, at(8 + 100 * 60, 1200), { start: 92, end: 129 }],
    ['at the very end', 10_000, at(8 + 9_990 * 60), { start: 9_982, end: 10_000 }],
    ['scrolled past the end', 300, at(100_000), { start: 299, end: 300 }],
    ['an empty list', 0, at(0), { start: 0, end: 0 }],
    ['search rows are taller', 10_000, at(8 + 100 * SEARCH_ROW_HEIGHT, 600, false, SEARCH_ROW_HEIGHT), { start: 92, end: 116 }],
  ])('%s', (_label, count, geometry, expected) => {
    expect(visibleWindow(count, geometry)).toEqual(expected)
  })

  it('renders under 60 rows wherever a 10,000 row list is scrolled', () => {
    for (let scrollTop = 0; scrollTop < 600_000; scrollTop += 977) {
      const { start, end } = visibleWindow(10_000, at(scrollTop, 820))
      expect(end - start).toBeLessThan(60)
    }
  })

  it.each([
    [200, false],
    [201, true],
  ])('%i rows are virtual: %s', (count, virtual) => {
    expect(isVirtual(count)).toBe(virtual)
  })
})

describe('keeping the selected row in view', () => {
  it.each<[string, number, ListGeometry, number | null]>([
    ['visible row', 3, at(0), null],
    ['row above the view scrolls to its top', 5, at(1000), 308],
    ['row below the view scrolls its bottom to the edge', 20, at(0), 8 + 21 * 60 - 600],
    ['the last fully visible row', 9, at(8), null],
    ['the draft row pushes rows down', 9, at(0, 600, true), 8 + 60 + 10 * 60 - 600],
  ])('%s', (_label, index, geometry, expected) => {
    expect(revealScrollTop(index, geometry)).toBe(expected)
  })
})
