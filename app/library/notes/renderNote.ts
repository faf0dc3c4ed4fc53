import { getSchema } from '@tiptap/core'
import { DOMSerializer, type Schema } from '@tiptap/pm/model'
import { createNoteMarkdown, type NoteMarkdown } from './markdown/noteMarkdown'
import { noteExtensions } from './noteExtensions'

let shared: { schema: Schema; markdown: NoteMarkdown; serializer: DOMSerializer } | null = null

function tools() {
  if (!shared) {
    const schema = getSchema(noteExtensions())
    shared = { schema, markdown: createNoteMarkdown(schema), serializer: DOMSerializer.fromSchema(schema) }
  }
  return shared
}

/**
 * The note as read-only DOM, built node by node from the same document the editor holds (never
 * from an HTML string): raw source shows as code, images as their placeholder, task boxes cannot
 * be changed and carry their label.
 */
export function renderNote(markdown: string, taskLabel: (text: string) => string, target: Document = document): DocumentFragment {
  const { markdown: parser, serializer } = tools()
  const doc = parser.parse(markdown)
  const fragment = serializer.serializeFragment(doc.content, { document: target }) as DocumentFragment
  for (const item of fragment.querySelectorAll<HTMLElement>('li[data-type="taskItem"]')) {
    const box = item.querySelector<HTMLInputElement>(':scope > label input[type="checkbox"]')
    if (!box) continue
    box.disabled = true
    box.checked = item.getAttribute('data-checked') === 'true'
    box.setAttribute('aria-label', taskLabel(item.querySelector(':scope > div')?.textContent ?? ''))
  }
  return fragment
}
