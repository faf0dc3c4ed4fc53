import { describe, expect, it } from 'vitest'
import { matchSlashCommands, moveActive, slashQuery, type SlashCommand } from './slashCommands'
import { GRID_COLUMNS, GRID_ROWS, gridCells, inGridSelection, moveInGrid } from './tableGrid'

const germanLabels: Record<string, string> = {
  'editor.heading1': 'Überschrift 1',
  'editor.heading2': 'Überschrift 2',
  'editor.heading3': 'Überschrift 3',
  'editor.bulletList': 'Aufzählung',
  'editor.orderedList': 'Nummerierte Liste',
  'editor.taskList': 'Checkliste',
  'editor.quote': 'Zitat',
  'editor.codeBlock': 'Codeblock',
  'editor.table': 'Tabelle',
  'editor.rule': 'Trennlinie',
}
const label = (command: SlashCommand) => germanLabels[command.labelKey]!

describe('slash commands', () => {
  it.each([
    ['/', ''],
    ['/tab', 'tab'],
    ['/über 1', 'über 1'],
    ['/h2', 'h2'],
    ['x/', null],
    ['/tab!', null],
    ['/a/b', null],
    ['', null],
  ])('the text %j before the cursor gives the query %j', (text, query) => {
    expect(slashQuery(text)).toBe(query)
  })

  it.each([
    ['', ['h1', 'h2', 'h3', 'bullet', 'ordered', 'task', 'quote', 'codeblock', 'table', 'rule']],
    ['tab', ['table']],
    ['TAB', ['table']],
    ['liste', ['ordered', 'task']],
    ['code', ['codeblock']],
    ['h', ['h1', 'h2', 'h3', 'bullet', 'task']],
    ['block', ['codeblock']],
    ['zzz', []],
  ])('the query %j lists %j', (query, ids) => {
    expect(matchSlashCommands(query, label).map((command) => command.id)).toEqual(ids)
  })

  it.each([
    [0, 3, 1, 1],
    [2, 3, 1, 0],
    [0, 3, -1, 2],
    [0, 0, 1, 0],
  ] as const)('moving from %i of %i by %i gives %i', (active, count, step, expected) => {
    expect(moveActive(active, count, step)).toBe(expected)
  })
})

describe('table grid', () => {
  it('has 6 rows of 8 cells in reading order', () => {
    const cells = gridCells()
    expect(cells).toHaveLength(GRID_ROWS * GRID_COLUMNS)
    expect(cells[0]).toEqual({ rows: 1, cols: 1 })
    expect(cells[9]).toEqual({ rows: 2, cols: 2 })
    expect(cells.at(-1)).toEqual({ rows: 6, cols: 8 })
  })

  it('highlights the rectangle from the top left to the target', () => {
    const on = gridCells().filter((cell) => inGridSelection(cell, { rows: 2, cols: 3 }))
    expect(on).toHaveLength(6)
    expect(gridCells().filter((cell) => inGridSelection(cell, null))).toEqual([])
  })

  it.each([
    ['ArrowRight', { rows: 1, cols: 8 }, { rows: 1, cols: 8 }],
    ['ArrowDown', { rows: 6, cols: 1 }, { rows: 6, cols: 1 }],
    ['ArrowLeft', { rows: 2, cols: 2 }, { rows: 2, cols: 1 }],
    ['ArrowUp', { rows: 2, cols: 2 }, { rows: 1, cols: 2 }],
  ])('%s from %j goes to %j', (key, from, to) => {
    expect(moveInGrid(from, key)).toEqual(to)
  })
})
