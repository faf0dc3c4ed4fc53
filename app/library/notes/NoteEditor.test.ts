// @vitest-environment happy-dom
import type { Editor } from '@tiptap/core'
import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { testI18n } from '@/kit/testing'
import NoteEditor from './NoteEditor.vue'

const mounted: VueWrapper[] = []
afterEach(() => {
  while (mounted.length) mounted.pop()!.unmount()
})

function mountEditor(modelValue: string, props: Record<string, unknown> = {}) {
  const view = mount(NoteEditor, { props: { modelValue, ...props }, attachTo: document.body, global: { plugins: [testI18n()] } })
  mounted.push(view)
  const editor = () => (view.get('.ProseMirror').element as HTMLElement & { editor: Editor }).editor
  const emitted = () => (view.emitted('update:modelValue') ?? []).map(([value]) => value as string)
  // What a reader of the value gets: it flushes the edit not yet written out first.
  const written = () => ((view.vm as unknown as { flush(): void }).flush(), emitted())
  const modeButton = (label: string) => view.findAll('.note-editor__mode').find((button) => button.text() === label)!
  return { view, editor, emitted, written, modeButton }
}

function key(editor: Editor, name: string): void {
  editor.view.dom.dispatchEvent(new KeyboardEvent('keydown', { key: name, bubbles: true, cancelable: true }))
}

const untidy = '#  Title  \r\n\n\n\n* one\n* two\n\n```\ncode\n\n\n```\n\n\nEnd &amp; <b>bold</b>   \n'

describe('note editor: the stored text changes only by an edit', () => {
  it('emits nothing when opened and switched between the modes, and shows the stored text untouched', async () => {
    const { view, emitted, modeButton } = mountEditor(untidy)
    await modeButton('Markdown').trigger('click')
    expect((view.get('textarea').element as HTMLTextAreaElement).value).toBe(untidy)
    await modeButton('Visuell').trigger('click')
    await modeButton('Markdown').trigger('click')
    expect((view.get('textarea').element as HTMLTextAreaElement).value).toBe(untidy)
    expect(emitted()).toEqual([])
  })

  it('emits the normalised Markdown after a visual edit, keeping blank lines inside the fence', async () => {
    const { editor, written, view, modeButton } = mountEditor('First\n\n\n\nSecond\n\n```\na\n\n\n\nb\n```')
    editor().chain().setTextSelection(6).insertContent('!').run()
    expect(written()).toEqual(['First!\n\nSecond\n\n```\na\n\n\n\nb\n```'])
    await modeButton('Markdown').trigger('click')
    expect((view.get('textarea').element as HTMLTextAreaElement).value).toBe('First!\n\nSecond\n\n```\na\n\n\n\nb\n```')
  })

  it('writes visual edits out after a pause in typing, on leaving the text, on switching and on unmounting; nothing typed is lost', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] })
    try {
      // Recorded through the listener, which outlives the wrapper's record of the unmounted editor.
      const values: string[] = []
      const { view, editor, modeButton } = mountEditor('Note', { 'onUpdate:modelValue': (value: string) => values.push(value) })
      const emitted = () => values
      const type = (text: string) => editor().view.dispatch(editor().state.tr.insertText(text, editor().state.doc.content.size - 1))
      type('a')
      type('b')
      expect(emitted()).toEqual([])
      vi.runOnlyPendingTimers()
      expect(emitted()).toEqual(['Noteab'])
      type('c')
      editor().view.dom.dispatchEvent(new FocusEvent('blur'))
      expect(emitted()).toEqual(['Noteab', 'Noteabc'])
      type('d')
      await modeButton('Markdown').trigger('click')
      expect([emitted().at(-1), (view.get('textarea').element as HTMLTextAreaElement).value]).toEqual(['Noteabcd', 'Noteabcd'])
      await modeButton('Visuell').trigger('click')
      type('e')
      view.unmount()
      mounted.splice(mounted.indexOf(view), 1)
      expect(emitted()).toEqual(['Noteab', 'Noteabc', 'Noteabcd', 'Noteabcde'])
      vi.runOnlyPendingTimers()
      expect(emitted()).toHaveLength(4)
    } finally {
      vi.useRealTimers()
    }
  })

  describe('a long note', () => {
    // Sections with a reference definition at the very end, which changes how the first part reads.
    const long = [...Array.from({ length: 120 }, (_, i) => `## Teil ${i}\n\nText [Ziel] mit **fett** ${'x'.repeat(80)}\n\n- [ ] Aufgabe ${i}`), '[Ziel]: https://example.com'].join('\n\n')
    const whole = (editor: Editor) => editor.state.doc.childCount

    it('shows its leading blocks first, then the whole note without emitting; meanwhile the text takes no input', async () => {
      const { view, editor, emitted, modeButton } = mountEditor(long)
      expect([whole(editor()) < 361, editor().view.editable]).toEqual([true, false])
      await vi.waitFor(() => expect(whole(editor())).toBe(361))
      expect(editor().view.editable).toBe(true)
      expect(view.get('.ProseMirror').findAll('code[data-raw-source]').length).toBe(120)
      await modeButton('Markdown').trigger('click')
      expect([(view.get('textarea').element as HTMLTextAreaElement).value, emitted()]).toEqual([long, []])
    })

    it('refuses changes before the whole note has come, then takes them and writes the whole note', async () => {
      const { editor, written } = mountEditor(long)
      const shown = editor().state.doc
      editor().chain().setTextSelection(4).insertContent('!').run()
      expect([editor().state.doc === shown, written()]).toEqual([true, []])
      await vi.waitFor(() => expect(whole(editor())).toBe(361))
      editor().chain().setTextSelection(4).insertContent('!').run()
      const [text] = written()
      expect([text!.slice(0, 10), text!.endsWith('[Ziel]: https://example.com')]).toEqual(['## Tei!l 0', true])
    })
  })

  it('drops an edit not yet written out when a value comes from outside', async () => {
    const { view, editor, written } = mountEditor('one')
    editor().commands.insertContent('x')
    await view.setProps({ modelValue: 'two' })
    expect([written(), editor().getText()]).toEqual([[], 'two'])
  })

  it('emits the Markdown mode text as typed and shows it after switching back', async () => {
    const { view, editor, emitted, modeButton } = mountEditor('old')
    await modeButton('Markdown').trigger('click')
    await view.get('textarea').setValue('# New\n\n\n\n- [ ] task  ')
    expect(emitted()).toEqual(['# New\n\n\n\n- [ ] task  '])
    await modeButton('Visuell').trigger('click')
    expect(editor().getJSON().content!.map((node) => node.type)).toEqual(['heading', 'taskList'])
    expect(emitted()).toHaveLength(1)
  })

  it('reloads an outside value without emitting, and ignores its own value coming back', async () => {
    const { view, editor, emitted, written } = mountEditor('one')
    await view.setProps({ modelValue: 'two **bold**' })
    expect(editor().getText()).toBe('two bold')
    editor().commands.insertContent('x')
    const own = written().at(-1)!
    await view.setProps({ modelValue: own })
    expect(editor().getText()).toContain('x')
    expect(emitted()).toHaveLength(1)
  })

  it('counts becoming disabled and enabled again as no edit', async () => {
    const { view, written } = mountEditor(untidy)
    await view.setProps({ disabled: true })
    await view.setProps({ disabled: false })
    expect(written()).toEqual([])
  })

  it('disables every control and the text while disabled', async () => {
    const { view, editor } = mountEditor('text', { disabled: true })
    await flushPromises()
    expect(editor().isEditable).toBe(false)
    const buttons = [...view.findAll('.note-toolbar button'), ...view.findAll('.note-editor__mode')]
    expect(buttons.length).toBeGreaterThan(12)
    expect(buttons.every((button) => button.attributes('disabled') !== undefined)).toBe(true)
  })
})

describe('note editor: links, slash commands and tables', () => {
  it('refuses a link with another scheme and turns an e-mail address into a mailto link', async () => {
    const { view, editor, written } = mountEditor('Text')
    editor().commands.setTextSelection({ from: 1, to: 5 })
    await flushPromises()
    await view.get('[data-tool=link]').trigger('click')
    await view.get('.link-bar input').setValue('javascript:alert(1)')
    await view.get('.link-bar').trigger('submit')
    expect(view.get('.link-bar [role=alert]').text()).toBe('Bitte gib eine Adresse mit http, https, mailto oder tel an.')
    expect(written()).toEqual([])
    await view.get('.link-bar input').setValue('max@example.com')
    await view.get('.link-bar').trigger('submit')
    expect(written().at(-1)).toBe('[Text](mailto:max@example.com)')
    expect(view.find('.link-bar').exists()).toBe(false)
  })

  it('opens the menu for "/tab" with only the table command; Enter inserts a 3 by 3 table without the typed text', async () => {
    const { view, editor, written } = mountEditor('')
    editor().commands.insertContent('/tab')
    await flushPromises()
    expect(view.findAll('[data-testid=slash-menu] [role=option]').map((option) => option.text())).toEqual(['Tabelle'])
    key(editor(), 'Enter')
    await flushPromises()
    expect(view.find('[data-testid=slash-menu]').exists()).toBe(false)
    expect(written().at(-1)).toBe('|  |  |  |\n| --- | --- | --- |\n|  |  |  |\n|  |  |  |')
  })

  it('closes the menu on Escape and keeps it closed until the text changes', async () => {
    const { view, editor } = mountEditor('')
    editor().commands.insertContent('/')
    await flushPromises()
    expect(view.findAll('[role=option]')).toHaveLength(10)
    key(editor(), 'Escape')
    await flushPromises()
    expect(view.find('[data-testid=slash-menu]').exists()).toBe(false)
    editor().commands.insertContent('h')
    await flushPromises()
    expect(view.find('[data-testid=slash-menu]').exists()).toBe(true)
  })

  it('aligns a column from the table tools and removes the alignment when chosen twice', async () => {
    const { view, editor, written } = mountEditor('| a | b |\n| --- | --- |\n| 1 | 2 |')
    editor().commands.setTextSelection(4)
    await flushPromises()
    await view.get('[data-tool=alignCenter]').trigger('click')
    expect(written().at(-1)).toBe('| a | b |\n| :---: | --- |\n| 1 | 2 |')
    expect(view.get('[data-tool=alignCenter]').attributes('aria-pressed')).toBe('true')
    await view.get('[data-tool=alignCenter]').trigger('click')
    expect(written().at(-1)).toBe('| a | b |\n| --- | --- |\n| 1 | 2 |')
  })

  it('inserts a table of the size chosen in the grid', async () => {
    const { view, written } = mountEditor('')
    await flushPromises()
    await view.get('[data-tool=table]').trigger('click')
    const cells = view.findAll('.table-grid__cell')
    expect(cells).toHaveLength(48)
    await cells[8 + 1]!.trigger('mouseenter')
    expect(view.get('.table-grid__caption').text()).toBe('2 × 2')
    await cells[8 + 1]!.trigger('click')
    expect(written().at(-1)).toBe('|  |  |\n| --- | --- |\n|  |  |')
    expect(view.find('.table-grid').exists()).toBe(false)
  })
})
