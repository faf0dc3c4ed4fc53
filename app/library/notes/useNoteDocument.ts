import { Editor, type Content } from '@tiptap/core'
import { shallowRef, type Ref } from 'vue'
import { createNoteMarkdown, type NoteMarkdown } from './markdown/noteMarkdown'
import { noteExtensions, type NoteExtensionOptions } from './noteExtensions'

export interface NoteDocumentOptions extends NoteExtensionOptions {
  element: HTMLElement
  markdown: string
  editable: boolean
  label: string
  /** Called for every change the user makes. Writing the Markdown of a long note takes longer than
   * a keystroke may, so it is not written here: `write()` does it when someone needs the text. */
  onEdit: () => void
  /** Called after every transaction (selection moves too), for the toolbar and menus. */
  onTransaction: () => void
  onBlur: () => void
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
    const instance = new Editor({
      element: options.element,
      extensions: noteExtensions(options),
      // Given at creation, the loaded note is no step of the undo history and no edit. It is
      // parsed once, into the editor's own schema, which exists from here on.
      onBeforeCreate: ({ editor: created }) => {
        markdown = createNoteMarkdown(created.schema)
        // Tiptap takes a document node as it is, though its type for content names only JSON and HTML.
        created.setOptions({ content: markdown.parse(options.markdown) as unknown as Content })
      },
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
    instance.on('update', ({ transaction }) => {
      if (transaction.getMeta('preventUpdate')) return
      options.onEdit()
    })
    instance.on('transaction', options.onTransaction)
    instance.on('blur', options.onBlur)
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
