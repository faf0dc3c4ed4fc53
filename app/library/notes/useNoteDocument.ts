import { Editor, getSchema } from '@tiptap/core'
import { shallowRef, type Ref } from 'vue'
import { createNoteMarkdown, type NoteMarkdown } from './markdown/noteMarkdown'
import { noteExtensions, type NoteExtensionOptions } from './noteExtensions'

export interface NoteDocumentOptions extends NoteExtensionOptions {
  element: HTMLElement
  markdown: string
  editable: boolean
  label: string
  /** Called for every change the user makes, with the document's normalised Markdown. */
  onEdit: (markdown: string) => void
  /** Called after every transaction (selection moves too), for the toolbar and menus. */
  onTransaction: () => void
  handleKeyDown?: (event: KeyboardEvent) => boolean
}

/**
 * The visual editor's document: a Tiptap editor on the note's schema, loaded from Markdown and
 * written back as Markdown. Loading never reports an edit, so opening a note changes nothing.
 */
export function useNoteDocument(): {
  editor: Ref<Editor | null>
  create(options: NoteDocumentOptions): void
  load(markdown: string): void
  write(): string
  destroy(): void
} {
  const editor = shallowRef<Editor | null>(null)
  let markdown: NoteMarkdown | null = null

  function create(options: NoteDocumentOptions): void {
    const extensions = noteExtensions(options)
    markdown = createNoteMarkdown(getSchema(extensions))
    const instance = new Editor({
      element: options.element,
      extensions,
      // Given at creation, the loaded note is no step of the undo history and no edit.
      content: markdown.parse(options.markdown).toJSON(),
      editable: options.editable,
      editorProps: {
        attributes: {
          role: 'textbox',
          'aria-multiline': 'true',
          'aria-label': options.label,
          spellcheck: 'true',
          class: 'note-document',
        },
        handleKeyDown: (_view, event) => options.handleKeyDown?.(event) ?? false,
        handleDOMEvents: {
          // Links inside the editor are edited, never followed.
          click: (_view, event) => {
            if ((event.target as HTMLElement | null)?.closest?.('a')) event.preventDefault()
            return false
          },
        },
      },
    })
    markdown = createNoteMarkdown(instance.schema)
    instance.on('update', ({ transaction }) => {
      if (transaction.getMeta('preventUpdate')) return
      options.onEdit(markdown!.serialize(instance.state.doc))
    })
    instance.on('transaction', options.onTransaction)
    editor.value = instance
  }

  function load(text: string): void {
    const instance = editor.value
    if (!instance || !markdown) return
    const doc = markdown.parse(text)
    const { state } = instance
    // Not an edit and not undoable: undo must never bring back a text replaced from outside.
    const tr = state.tr.replaceWith(0, state.doc.content.size, doc.content).setMeta('addToHistory', false).setMeta('preventUpdate', true)
    instance.view.dispatch(tr)
  }

  return {
    editor,
    create,
    load,
    write: () => (editor.value && markdown ? markdown.serialize(editor.value.state.doc) : ''),
    destroy() {
      editor.value?.destroy()
      editor.value = null
    },
  }
}
