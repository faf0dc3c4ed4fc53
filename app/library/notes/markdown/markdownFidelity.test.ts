// @vitest-environment happy-dom
import { Editor } from '@tiptap/core'
import { afterAll, describe, expect, it } from 'vitest'
import { noteExtensions } from '../noteExtensions'
import { escapeLineStart } from './markdownFidelity'
import { createNoteMarkdown } from './noteMarkdown'

const editor = new Editor({ extensions: noteExtensions() })
const markdown = createNoteMarkdown(editor.schema)
afterAll(() => editor.destroy())

function load(text: string): void {
  editor.commands.setContent(markdown.parse(text).toJSON(), { emitUpdate: false })
}

/** A document holding exactly one paragraph with this text. */
function paragraphText(text: string): string {
  editor.commands.setContent({ type: 'doc', content: [{ type: 'paragraph', content: [{ type: 'text', text }] }] })
  return markdown.serialize(editor.state.doc)
}

describe('escaping at the start of a line', () => {
  it.each([
    ['# not a heading', '\\# not a heading'],
    ['###### six', '\\###### six'],
    ['####### seven', '####### seven'],
    ['#hashtag', '#hashtag'],
    ['> not a quote', '\\> not a quote'],
    ['+ plus', '\\+ plus'],
    ['- minus', '\\- minus'],
    ['-', '\\-'],
    ['1. first', '1\\. first'],
    ['2024) year', '2024\\) year'],
    ['1234567890. ten digits', '1234567890. ten digits'],
    ['1.5 litres', '1.5 litres'],
    ['```', '\\`\\`\\`'],
    ['~~~ tilde', '\\~\\~\\~ tilde'],
    ['---', '\\---'],
    ['===  ', '\\===  '],
    ['- - -', '\\- - -'],
  ])('an unformatted paragraph %j is written %j', (text, written) => {
    expect(paragraphText(text)).toBe(written)
  })

  it.each([
    ['1. first', '1\\. first'],
    ['# x', '\\# x'],
  ])('a paragraph %j reads back as the same text', (text) => {
    load(paragraphText(text))
    expect(editor.state.doc.childCount).toBe(1)
    expect(editor.state.doc.firstChild!.type.name).toBe('paragraph')
    expect(editor.state.doc.textContent).toBe(text)
  })

  it('escapes the text after a hard break, not after formatting', () => {
    editor.commands.setContent({
      type: 'doc',
      content: [
        {
          type: 'paragraph',
          content: [
            { type: 'text', text: 'line' },
            { type: 'hardBreak' },
            { type: 'text', text: '- item?' },
            { type: 'hardBreak' },
            { type: 'text', text: '# bold', marks: [{ type: 'bold' }] },
          ],
        },
      ],
    })
    expect(markdown.serialize(editor.state.doc)).toBe('line\\\n\\- item?\\\n**# bold**')
  })

  it('escapes "&" and "<" only where they would start a reference, a tag or an autolink', () => {
    expect(paragraphText('a & b < c &amp; <b> </i> <https://x>')).toBe('a & b < c \\&amp; \\<b> \\</i> \\<https://x>')
  })

  it('leaves text that starts no block alone', () => {
    expect(escapeLineStart('plain - text # here')).toBe('plain - text # here')
  })
})

describe('raw source survives an edit elsewhere', () => {
  const note = [
    '# Title',
    '',
    'Text with a footnote[^1], a [reference link][ref], a [shortcut] and &copy; plus <kbd>Ctrl</kbd>.',
    '',
    '<table>',
    '  <tr><td>html</td></tr>',
    '</table>',
    '',
    '[^1]: The footnote,',
    '    continued.',
    '',
    '    Second paragraph of the footnote.',
    '[ref]: https://example.com  "A title"',
    '[shortcut]: <https://example.org/a b>',
  ].join('\n')

  it('keeps HTML, footnotes and reference definitions byte for byte', () => {
    load(note)
    // Edit the heading: append to its text.
    const headingEnd = editor.state.doc.firstChild!.nodeSize - 1
    editor.chain().setTextSelection(headingEnd).insertContent(' changed').run()
    const written = markdown.serialize(editor.state.doc)
    expect(written).toBe(note.replace('# Title', '# Title changed'))
  })

  it.each([
    ['an HTML block', '<div>\n*not emphasis*\n</div>', 'rawBlock'],
    ['a definition block', '[a]: /x\n[^b]: note\n  more', 'rawBlock'],
    ['a character reference', 'x &#x41; y', 'rawSource'],
    ['an escaped "<"', 'x \\<b> y', 'rawSource'],
    ['an HTML comment', 'x <!-- c --> y', 'rawSource'],
    ['a footnote reference', 'x[^1] y', 'rawSource'],
  ])('holds %s as raw source', (_name, text, kind) => {
    load(text)
    const names: string[] = []
    editor.state.doc.descendants((node) => {
      names.push(node.type.name, ...node.marks.map((mark) => mark.type.name))
    })
    expect(names).toContain(kind)
    expect(markdown.serialize(editor.state.doc)).toBe(text)
  })

  it('keeps a line-break tag as a line break', () => {
    load('a<br>b')
    const names: string[] = []
    editor.state.doc.descendants((node) => void names.push(node.type.name))
    expect(names).toContain('hardBreak')
    expect(names).not.toContain('rawSource')
  })

  it('shows an image as its placeholder and writes it back with its title', () => {
    load('![A *cat*](https://example.com/cat.png "Tom")')
    const image = editor.state.doc.firstChild!.firstChild!
    expect(image.type.name).toBe('markdownImage')
    expect(image.attrs).toEqual({ src: 'https://example.com/cat.png', alt: 'A cat', title: 'Tom' })
    expect(markdown.serialize(editor.state.doc)).toBe('![A cat](https://example.com/cat.png "Tom")')
  })
})
