// The benchmark's page: the note editor mounted alone, with the page's styles and catalogues.
import { getSchema } from '@tiptap/core'
import MarkdownIt from 'markdown-it'
import { createApp, h, nextTick, ref } from 'vue'
import '@/styles/tokens.css'
import '@/library/notes/noteDocument.css'
import { i18n } from '@/i18n/i18n'
import NoteEditor from '@/library/notes/NoteEditor.vue'
import { createNoteMarkdown } from '@/library/notes/markdown/noteMarkdown'
import { noteExtensions } from '@/library/notes/noteExtensions'

/** Resolves after the next frame has been painted: a task queued from a frame callback runs after it. */
const afterPaint = () =>
  new Promise<number>((resolve) =>
    requestAnimationFrame(() => {
      const channel = new MessageChannel()
      channel.port1.onmessage = () => resolve(performance.now())
      channel.port2.postMessage(null)
    }),
  )

interface Opened {
  firstPaint: number
  whole: number
  firstBottom: number
  windowHeight: number
}

const keystrokes: number[] = []
const bench = {
  /** The note's top-level blocks as the editor shows them: counted on a page of its own, so that
   * neither its garbage nor its warmed-up parser is in a measured open. */
  countBlocks: (markdown: string) => createNoteMarkdown(getSchema(noteExtensions())).parse(markdown).childCount,
  /** Mounts the editor with the note (of `blocks` top-level blocks); milliseconds from the start
   * of mounting to the first painted frame, and to the first painted frame that holds every block
   * of the note. */
  async open(markdown: string, blocks: number): Promise<Opened> {
    const started = performance.now()
    const value = ref(markdown)
    const app = createApp({ render: () => h(NoteEditor, { modelValue: value.value, 'onUpdate:modelValue': (next: string) => (value.value = next) }) })
    app.use(i18n)
    app.mount('#bench')
    await nextTick()
    const firstPaint = (await afterPaint()) - started
    // How far down the first frame's content reaches: the leading part shown first must fill the window.
    const firstBottom = document.querySelector('.ProseMirror')!.lastElementChild!.getBoundingClientRect().bottom
    let painted = performance.now()
    while (document.querySelector('.ProseMirror')!.childElementCount < blocks) painted = await afterPaint()
    return { firstPaint, whole: painted - started, firstBottom, windowHeight: innerHeight }
  },
  /** The same note as plain HTML in an editable element with the editor's classes and styles, no
   * editor behind it: what typing costs the browser alone, for comparison. */
  openPlain(markdown: string): void {
    const plain = document.createElement('div')
    plain.className = 'ProseMirror note-document'
    plain.contentEditable = 'true'
    // As the editor's element: spaces kept as typed (no line breaks between blocks to keep).
    plain.style.whiteSpace = 'pre-wrap'
    plain.innerHTML = new MarkdownIt().render(markdown).replace(/>\n</g, '><')
    document.querySelector('#bench')!.replaceChildren(plain)
  },
  /** Keystroke (the event's time) to the frame painted after it, for each key typed since the last call. */
  takeKeystrokes: () => keystrokes.splice(0),
}

document.addEventListener(
  'keydown',
  (event) => {
    const pressed = event.timeStamp
    void afterPaint().then((painted) => keystrokes.push(painted - pressed))
  },
  true,
)

;(window as unknown as { noteBench: typeof bench }).noteBench = bench
