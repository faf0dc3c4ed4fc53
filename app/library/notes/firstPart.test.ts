import { getSchema } from '@tiptap/core'
import { Fragment, Slice } from '@tiptap/pm/model'
import { describe, expect, it } from 'vitest'
import { differingBlocks, leadingSource } from './firstPart'
import { createNoteMarkdown } from './markdown/noteMarkdown'
import { noteExtensions } from './noteExtensions'

const markdown = createNoteMarkdown(getSchema(noteExtensions()))
const paragraphs = (count: number, from = 0) => Array.from({ length: count }, (_, i) => `Absatz ${from + i} ${'x'.repeat(40)}`)

describe('the leading source of a long note', () => {
  const fenced = ['Start', '```', ...paragraphs(20).flatMap((line) => [line, '']), '```', '', ...paragraphs(20)].join('\n')

  it.each([
    ['a short note', paragraphs(5).join('\n\n'), 1000, null],
    ['paragraphs: the first blank line after the size', paragraphs(40).join('\n\n'), 500, paragraphs(10).join('\n\n') + '\n'],
    ['a fence over the size: after its closing line', fenced, 300, fenced.slice(0, fenced.indexOf('```\n\n') + 4)],
    ['no blank line at all', paragraphs(40).join('\n'), 300, null],
  ])('%s', (_name, text, size, expected) => {
    expect(leadingSource(text, size)).toBe(expected)
  })
})

describe('the blocks that differ between the shown and the whole document', () => {
  const whole = markdown.parse(['# Titel', 'eins', '- a\n- b', 'zwei', '| a |\n| - |\n| 1 |'].join('\n\n'))

  it.each([
    ['the same document', whole, null],
    ['a leading part', markdown.parse('# Titel\n\neins\n\n- a'), { firstBlock: 2, blocks: 3 }],
    ['one block in the middle changed', markdown.parse(['# Titel', 'eins', '- a', 'zwei', '| a |\n| - |\n| 1 |'].join('\n\n')), { firstBlock: 2, blocks: 1 }],
  ])('%s', (_name, shown, expected) => {
    const change = differingBlocks(shown, whole)
    if (!expected) return expect(change).toBeNull()
    // Applying the change to the shown document gives the whole one.
    const from = shown.resolve(change!.from)
    expect([from.index(0), change!.blocks.length]).toEqual([expected.firstBlock, expected.blocks])
    const result = shown.replace(change!.from, change!.to, new Slice(Fragment.fromArray(change!.blocks), 0, 0))
    expect(result.eq(whole)).toBe(true)
  })
})
