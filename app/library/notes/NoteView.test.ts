// @vitest-environment happy-dom
import { mount } from '@vue/test-utils'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { setPlatformBridge } from '@/core/platform/bridge'
import { createWebBridge } from '@/core/platform/webBridge'
import { testI18n } from '@/kit/testing'
import NoteView from './NoteView.vue'

const note = [
  '# Einkauf',
  '',
  '- [x] Brot',
  '- [ ] ',
  '',
  '| Ding | Preis |',
  '| :-- | --: |',
  '| Milch | 1,20 |',
  '',
  '[Laden](https://laden.example) [Mail](mailto:a@b.example) [Skript](javascript:alert(1)) [Seite](/intern)',
  '',
  '![Foto](https://tracker.example/pixel.png "Titel")',
].join('\n')

function mountView(markdown: string) {
  return mount(NoteView, { props: { markdown }, attachTo: document.body, global: { plugins: [testI18n()] } })
}

afterEach(() => {
  document.body.replaceChildren()
})

describe('note view', () => {
  it('shows heading, task list with labelled fixed boxes, aligned table and links', () => {
    const view = mountView(note)
    expect(view.get('h1').text()).toBe('Einkauf')
    const boxes = view.findAll('input[type=checkbox]')
    expect(boxes.map((box) => [box.attributes('aria-label'), (box.element as HTMLInputElement).checked, box.attributes('disabled') !== undefined])).toEqual([
      ['Aufgabe: Brot', true, true],
      ['Aufgabe: leere Aufgabe', false, true],
    ])
    expect(view.findAll('th').map((cell) => [cell.text(), cell.attributes('style')])).toEqual([
      ['Ding', 'text-align: left;'],
      ['Preis', 'text-align: right;'],
    ])
    expect(view.findAll('a').map((link) => [link.text(), link.attributes('href'), link.attributes('rel'), link.attributes('target')])).toEqual([
      ['Laden', 'https://laden.example', 'noopener noreferrer nofollow', '_blank'],
      ['Mail', 'mailto:a@b.example', 'noopener noreferrer nofollow', '_blank'],
      ['Seite', '', 'noopener noreferrer nofollow', '_blank'],
    ])
    expect(view.text()).toContain('[Skript](javascript:alert(1))')
  })

  it('never loads an image: it shows the placeholder with the source as its tooltip', () => {
    const view = mountView(note)
    expect(view.find('img').exists()).toBe(false)
    const image = view.get('.note-image')
    expect([image.text(), image.attributes('title')]).toEqual(['Foto', 'https://tracker.example/pixel.png'])
  })

  it('opens web and mail links in a new window and no other link', async () => {
    const bridge = createWebBridge()
    const openExternal = vi.spyOn(bridge, 'openExternal').mockResolvedValue(true)
    setPlatformBridge(bridge)
    const open = vi.spyOn(window, 'open').mockReturnValue(null)
    const view = mountView(note)
    const links = view.findAll('a')
    for (const link of links) await link.trigger('click')
    expect(openExternal.mock.calls).toEqual([['https://laden.example']])
    expect(open.mock.calls).toEqual([['mailto:a@b.example', '_blank', 'noopener,noreferrer']])
  })

  it('reloads when the Markdown changes', async () => {
    const view = mountView('# Eins')
    await view.setProps({ markdown: '## Zwei' })
    expect(view.find('h1').exists()).toBe(false)
    expect(view.get('h2').text()).toBe('Zwei')
  })
})
