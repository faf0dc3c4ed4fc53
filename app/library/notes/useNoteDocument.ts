import { Editor, Extension, type Content } from '@tiptap/core'
import { Plugin } from '@tiptap/pm/state'
import { shallowRef, type Ref } from 'vue'
import { differingBlocks, leadingSource } from './firstPart'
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
 *
 * A long note opens in two steps: the editor starts with the leading blocks of its source, enough
 * for a window, so the first frame is painted without reading and building the whole note; once
 * that frame is on screen, the whole note's document takes its place (not an edit, no undo step;
 * the blocks that came out the same stay as they are). Until then the text takes no change, and
 * whatever needs the whole note (writing it, a new text, the cursor at its end) completes it first
 * or waits for it.
 */
export function useNoteDocument(): {
  editor: Ref<Editor | null>
  create(options: NoteDocumentOptions): void
  load(markdown: string): void
  write(): string
  /** Runs `action` once the whole note is in the editor (at once when it is). */
  whenComplete(action: () => void): void
  destroy(): void
} {
  const editor = shallowRef<Editor | null>(null)
  let markdown: NoteMarkdown | null = null
  // The source of a long note whose leading part alone is shown, and who waits for the whole.
  let pending: string | null = null
  let waiting: (() => void)[] = []
  let restTimer: ReturnType<typeof setTimeout> | undefined

  function complete(): void {
    clearTimeout(restTimer)
    const instance = editor.value
    const text = pending
    pending = null
    if (instance && markdown && text !== null) {
      const { tr } = instance.state
      const change = differingBlocks(tr.doc, markdown.parse(text))
      if (change) tr.replaceWith(change.from, change.to, change.blocks)
      // Dispatched even without a change: the view asks again whether the text takes input.
      instance.view.dispatch(tr.setMeta('addToHistory', false).setMeta('preventUpdate', true))
    }
    const actions = waiting
    waiting = []
    for (const action of actions) action()
  }

  /** Adds the rest once the first frame has been painted: when the frame after it begins, the
   * first one is on screen. A hidden page paints no frames, so there it follows at once. */
  function completeAfterFirstFrame(): void {
    if (window.document.visibilityState === 'hidden') {
      restTimer = setTimeout(complete, 0)
      return
    }
    requestAnimationFrame(() => requestAnimationFrame(() => (restTimer = setTimeout(complete, 0))))
  }

  function create(options: NoteDocumentOptions): void {
    const instance = new Editor({
      element: options.element,
      extensions: [
        ...noteExtensions(options),
        // Nothing changes the leading part, which the whole note replaces: no typing, no command.
        Extension.create({
          name: 'noteLeadingPart',
          addProseMirrorPlugins: () => [new Plugin({ filterTransaction: (tr) => pending === null || !tr.docChanged })],
        }),
      ],
      // Given at creation, the loaded note is no step of the undo history and no edit. It is
      // parsed once, into the editor's own schema, which exists from here on.
      onBeforeCreate: ({ editor: created }) => {
        markdown = createNoteMarkdown(created.schema)
        const leading = leadingSource(options.markdown)
        if (leading !== null) pending = options.markdown
        // Tiptap takes a document node as it is, though its type for content names only JSON and HTML.
        created.setOptions({ content: markdown.parse(leading ?? options.markdown) as unknown as Content })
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
        editable: () => pending === null && (editor.value?.options.editable ?? options.editable),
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
    if (pending !== null) completeAfterFirstFrame()
  }

  function load(text: string): void {
    const instance = editor.value
    if (!instance || !markdown) return
    // The new text replaces the whole note, the part not yet shown too.
    pending = null
    const doc = markdown.parse(text)
    const { state } = instance
    // Not an edit and not undoable: undo must never bring back a text replaced from outside.
    const tr = state.tr.replaceWith(0, state.doc.content.size, doc.content).setMeta('addToHistory', false).setMeta('preventUpdate', true)
    instance.view.dispatch(tr)
    // Whoever waited for the whole note gets the new one.
    complete()
  }

  return {
    editor,
    create,
    load,
    write() {
      complete()
      return editor.value && markdown ? markdown.serialize(editor.value.state.doc) : ''
    },
    whenComplete(action) {
      waiting.push(action)
      if (pending === null) complete()
    },
    destroy() {
      clearTimeout(restTimer)
      pending = null
      waiting = []
      editor.value?.destroy()
      editor.value = null
    },
  }
}
