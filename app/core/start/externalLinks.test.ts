// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createWebBridge } from '@/core/platform/webBridge'
import { interceptExternalLinks } from './externalLinks'

function clickOn(html: string, init: MouseEventInit = {}, type = 'click') {
  document.body.innerHTML = html
  const target = document.querySelector('[data-click]') ?? document.querySelector('a')!
  const event = new MouseEvent(type, { bubbles: true, cancelable: true, button: 0, ...init })
  target.dispatchEvent(event)
  return event
}

let stop: () => void = () => {}
afterEach(() => {
  stop()
  document.body.innerHTML = ''
})

describe('external-link interception', () => {
  it.each([
    ['a link to another web origin', '<a href="https://example.org/x">x</a>', {}, 'https://example.org/x'],
    ['a middle click on a nested element', '<a href="http://example.org"><span data-click>x</span></a>', { button: 1 }, 'http://example.org/'],
    ['a link to the page itself', `<a href="${location.origin}/alle">x</a>`, {}, null],
    ['a relative link', '<a href="/alle">x</a>', {}, null],
    ['a mail link', '<a href="mailto:a@example.org">x</a>', {}, null],
    ['an anchor', '<a href="#oben">x</a>', {}, null],
    ['an empty address', '<a href="">x</a>', {}, null],
    ['a right click', '<a href="https://example.org">x</a>', { button: 2 }, null],
  ])('%s', (_label, html, init, opened) => {
    const bridge = createWebBridge(vi.fn())
    const openExternal = vi.spyOn(bridge, 'openExternal')
    stop = interceptExternalLinks(bridge)
    const event = clickOn(html, init, (init as MouseEventInit).button === 1 ? 'auxclick' : 'click')
    expect(openExternal.mock.calls.map((call) => call[0])).toEqual(opened ? [opened] : [])
    expect(event.defaultPrevented).toBe(opened !== null)
  })

  it('leaves clicks alone that someone has already handled', () => {
    const bridge = createWebBridge(vi.fn())
    const openExternal = vi.spyOn(bridge, 'openExternal')
    stop = interceptExternalLinks(bridge)
    document.body.innerHTML = '<a href="https://example.org">x</a>'
    const event = new MouseEvent('click', { bubbles: true, cancelable: true })
    event.preventDefault()
    document.querySelector('a')!.dispatchEvent(event)
    expect(openExternal).not.toHaveBeenCalled()
  })
})
