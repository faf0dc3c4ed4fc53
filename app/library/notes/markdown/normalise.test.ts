import { describe, expect, it } from 'vitest'
import { normaliseMarkdown } from './normalise'

describe('normaliseMarkdown', () => {
  it.each([
    ['line breaks become \\n', 'a\r\nb\rc', 'a\nb\nc'],
    ['blank runs shrink to one', 'a\n\n\n\nb', 'a\n\nb'],
    ['blank lines of spaces count as blank', 'a\n  \n\t\n\nb', 'a\n\nb'],
    ['leading and trailing blank lines go', '\n\n a\n\n\n', ' a'],
    ['blank lines inside a backtick fence stay', '```\nx\n\n\n\ny\n```\n\n\n\nz', '```\nx\n\n\n\ny\n```\n\nz'],
    ['blank lines inside an indented tilde fence stay', '  ~~~~ js\n1\n\n\n2\n~~~\n\n\nend', '  ~~~~ js\n1\n\n\n2\n~~~\n\nend'],
    ['a fence closes only with the same character', '```\na\n~~~\n\n\nb\n```\n\n\nc', '```\na\n~~~\n\n\nb\n```\n\nc'],
    ['an unclosed fence keeps blank lines to the end', 'x\n\n\n```\na\n\n\nb', 'x\n\n```\na\n\n\nb'],
  ])('%s', (_name, input, expected) => {
    expect(normaliseMarkdown(input)).toBe(expected)
  })
})
