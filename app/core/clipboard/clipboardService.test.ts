import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import type { ClipboardFacility } from '@/core/platform/platformBridge'
import { browserClipboard } from './browserClipboard'
import { createClipboardService } from './clipboardService'
import { shellClipboard } from './shellClipboard'

/** The shell's clipboard as the page sees it: a text, and a log of the commands. */
function fakeFacility(options: { failWrites?: boolean } = {}) {
  const state = { content: null as string | null, html: null as string | null, calls: [] as string[] }
  const facility: ClipboardFacility = {
    async writeText(text) {
      state.calls.push(`write ${text}`)
      if (options.failWrites) throw new Error('denied')
      state.content = text
    },
    async writeHtml(html, altText) {
      state.calls.push(`html ${altText}`)
      state.content = altText
      state.html = html
    },
    readText: async () => state.content,
    async clear() {
      state.calls.push('clear')
      state.content = null
    },
    armClear: async (text, seconds) => void state.calls.push(`arm ${text} ${seconds}`),
    disarmClear: async () => void state.calls.push('disarm'),
  }
  return { state, facility }
}

function shellService(seconds: { value: number | null } = { value: 30 }, options: { failWrites?: boolean } = {}) {
  const { state, facility } = fakeFacility(options)
  const service = createClipboardService({ backend: () => shellClipboard(facility), clearSeconds: () => seconds.value })
  return { state, service }
}

beforeEach(() => vi.useFakeTimers())
afterEach(() => vi.useRealTimers())

describe('clipboard service in the shell', () => {
  it('copies, arms the shell and clears its own text when the time is up', async () => {
    const { state, service } = shellService()
    expect(await service.copy('geheim')).toEqual({ ok: true, clearAfterSeconds: 30 })
    expect(state.calls).toEqual(['disarm', 'write geheim', 'arm geheim 30'])
    await vi.advanceTimersByTimeAsync(29_000)
    expect(state.content).toBe('geheim')
    await vi.advanceTimersByTimeAsync(1_000)
    expect(state.content).toBeNull()
    expect(state.calls.slice(3)).toEqual(['disarm', 'clear'])
  })

  it('leaves what the user copied in the meantime', async () => {
    const { state, service } = shellService()
    await service.copy('geheim')
    state.content = 'eigener Text'
    await vi.advanceTimersByTimeAsync(30_000)
    expect(state.content).toBe('eigener Text')
  })

  it('never clears with the setting "never", and a changed setting counts from the next copy', async () => {
    const seconds = { value: null as number | null }
    const { state, service } = shellService(seconds)
    expect(await service.copy('a')).toEqual({ ok: true, clearAfterSeconds: null })
    seconds.value = 10
    await vi.advanceTimersByTimeAsync(600_000)
    expect([state.content, state.calls.some((call) => call.startsWith('arm'))]).toEqual(['a', false])
    expect(await service.copy('b')).toEqual({ ok: true, clearAfterSeconds: 10 })
    await vi.advanceTimersByTimeAsync(10_000)
    expect(state.content).toBeNull()
  })

  it('restarts the clearing with each copy', async () => {
    const { state, service } = shellService()
    await service.copy('erstes')
    await vi.advanceTimersByTimeAsync(20_000)
    await service.copy('zweites')
    await vi.advanceTimersByTimeAsync(20_000)
    expect(state.content).toBe('zweites')
    await vi.advanceTimersByTimeAsync(10_000)
    expect(state.content).toBeNull()
  })

  it('after a failed write holds nothing, so no later clear touches the clipboard', async () => {
    const { state, service } = shellService({ value: 30 }, { failWrites: true })
    state.content = 'fremd'
    expect(await service.copy('geheim')).toEqual({ ok: false, clearAfterSeconds: null })
    await service.clearIfOwn()
    await vi.advanceTimersByTimeAsync(60_000)
    expect([state.content, state.calls.includes('clear')]).toEqual(['fremd', false])
  })

  it('clears on demand (lock, sign-out) only while its own text is there, and only once', async () => {
    const { state, service } = shellService()
    await service.copy('geheim')
    await service.clearIfOwn()
    expect(state.content).toBeNull()
    state.content = 'später kopiert'
    await service.clearIfOwn()
    await vi.advanceTimersByTimeAsync(60_000)
    expect(state.content).toBe('später kopiert')
  })

  it('writes HTML with its plain-text alternative', async () => {
    const { state, service } = shellService()
    expect(await service.copyRich('**fett**', '<b>fett</b>')).toEqual({ ok: true, clearAfterSeconds: 30, rich: true })
    expect([state.content, state.html]).toEqual(['**fett**', '<b>fett</b>'])
  })
})

describe('clipboard service in a browser', () => {
  function browser(permission: 'granted' | 'prompt', withItems: boolean) {
    const clipboard = { content: '', written: [] as unknown[] }
    const navigator = {
      clipboard: {
        writeText: async (text: string) => void (clipboard.content = text),
        readText: async () => clipboard.content,
        write: async (items: unknown[]) => void clipboard.written.push(...items),
      },
      permissions: { query: async () => ({ state: permission }) },
    } as unknown as Pick<Navigator, 'clipboard' | 'permissions'>
    class FakeItem {
      constructor(readonly parts: Record<string, Blob>) {}
    }
    const backend = browserClipboard({ navigator, ClipboardItem: withItems ? (FakeItem as unknown as typeof ClipboardItem) : undefined })
    return { clipboard, service: createClipboardService({ backend: () => backend, clearSeconds: () => 10 }) }
  }

  it.each([
    ['granted', 'fremd'],
    ['prompt', ''],
  ] as const)('with read permission %s, a foreign text at clearing time ends as %j', async (permission, expected) => {
    const { clipboard, service } = browser(permission, false)
    await service.copy('geheim')
    clipboard.content = 'fremd'
    await vi.advanceTimersByTimeAsync(10_000)
    expect(clipboard.content).toBe(expected)
  })

  it.each([
    [true, { ok: true, clearAfterSeconds: 10, rich: true }, 1, ''],
    [false, { ok: true, clearAfterSeconds: 10 }, 0, 'text'],
  ])('rich copy with clipboard items %s', async (withItems, result, items, plain) => {
    const { clipboard, service } = browser('prompt', withItems)
    expect(await service.copyRich('text', '<p>text</p>')).toEqual(result)
    expect([clipboard.written.length, clipboard.content]).toEqual([items, plain])
  })
})
