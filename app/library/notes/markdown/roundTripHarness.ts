import { Editor } from '@tiptap/core'
import MarkdownIt from 'markdown-it'
// @ts-expect-error the plugin ships no typings
import taskLists from 'markdown-it-task-lists'
import { noteExtensions } from '../noteExtensions'
import { createNoteMarkdown } from './noteMarkdown'

/** Renders Markdown with a plain GitHub-flavoured renderer, independent of the editor's rules. */
const reference = new MarkdownIt('default', { html: true, linkify: false, typographer: false }).use(
  taskLists as (md: MarkdownIt) => void,
)

/** HTML compared up to whitespace between tags, runs of whitespace in text and the line-break tag's spelling. */
export function comparableHtml(markdown: string): string {
  const html = reference.render(markdown)
  return html
    .split(/(<pre[\s\S]*?<\/pre>)/)
    .map((part, i) => (i % 2 === 1 ? part : part.replace(/\s+/g, ' ')))
    .join('')
    .replace(/<br\s*\/?>/g, '<br>')
    .replace(/>\s+</g, '><')
    .replace(/>\s+/g, '>')
    .replace(/\s+</g, '<')
    .trim()
}

/** One editor for every case, as the screen would use it: load the Markdown, write it out. */
export function createRoundTrip(): { write(markdown: string): string; destroy(): void } {
  const editor = new Editor({ extensions: noteExtensions(), content: '' })
  const markdown = createNoteMarkdown(editor.schema)
  return {
    write(source) {
      editor.commands.setContent(markdown.parse(source).toJSON(), { emitUpdate: false })
      return markdown.serialize(editor.state.doc)
    },
    destroy: () => editor.destroy(),
  }
}
