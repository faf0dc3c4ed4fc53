// The benchmark's page: the note editor mounted alone, with the page's styles and catalogues.
import { getSchema } from '@tiptap/core'
import { createApp, h, nextTick, ref } from 'vue'
import '@/styles/tokens.css'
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

const keystrokes: number[] = []
const bench = {
  /** Mounts the editor with the note; milliseconds from the start of mounting to the first painted
   * frame, and to the first painted frame that holds every block of the note. */
  async open(markdown: string): Promise<{ firstPaint: number; whole: number }> {
    // Counted before the clock starts: the note's top-level blocks, as the editor shows them.
    const blocks = createNoteMarkdown(getSchema(noteExtensions())).parse(markdown).childCount
    const started = performance.now()
    const value = ref(markdown)
    const app = createApp({ render: () => h(NoteEditor, { modelValue: value.value, 'onUpdate:modelValue': (next: string) => (value.value = next) }) })
    app.use(i18n)
    app.mount('#bench')
    await nextTick()
    const firstPaint = (await afterPaint()) - started
    let painted = performance.now()
    while (document.querySelector('.ProseMirror')!.childElementCount < blocks) painted = await afterPaint()
    return { firstPaint, whole: painted - started }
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
