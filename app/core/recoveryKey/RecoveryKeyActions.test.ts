// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils'
import { createPinia, setActivePinia } from 'pinia'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { setPlatformBridge } from '@/core/platform/bridge'
import { createDesktopBridge } from '@/core/platform/desktopBridge'
import { fakeShellIpc, rejectWith } from '@/core/platform/testing'
import { useToastStore } from '@/kit/toastStore'
import { testI18n } from '@/kit/testing'
import RecoveryKeyActions from './RecoveryKeyActions.vue'

const copy = vi.fn()
vi.mock('@/core/clipboard/clipboardService', () => ({ useClipboardService: () => ({ copy }) }))

const words = ['abandon', 'ability', 'able', 'about', 'above', 'absent', 'absorb', 'abstract', 'absurd', 'abuse', 'access', 'accident']

function mountActions() {
  return mount(RecoveryKeyActions, {
    props: { words, name: 'Zoë Beispiel', email: 'zoe@example.org', server: 'tresor.example:8787', offerCopy: true },
    global: { plugins: [testI18n()] },
    attachTo: document.body,
  })
}

beforeEach(() => {
  setActivePinia(createPinia())
  vi.useFakeTimers()
})
afterEach(() => {
  vi.useRealTimers()
  setPlatformBridge(null)
  document.body.innerHTML = ''
})

describe('recovery key actions', () => {
  it('downloads the kit as coffermaster-notfallkit.pdf and releases the address after 10 s', async () => {
    const created: Blob[] = []
    vi.spyOn(URL, 'createObjectURL').mockImplementation((blob) => (created.push(blob as Blob), 'blob:kit'))
    const revoke = vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => {})
    const clicks: HTMLAnchorElement[] = []
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicks.push(this)
    })
    await mountActions().get('[data-testid=kit-save-pdf]').trigger('click')
    expect([clicks[0]?.download, clicks[0]?.getAttribute('href'), created[0]?.type]).toEqual(['coffermaster-notfallkit.pdf', 'blob:kit', 'application/pdf'])
    const text = new TextDecoder('latin1').decode(await created[0]!.arrayBuffer())
    expect(text).toContain('(Zo\xeb Beispiel) Tj')
    expect(text).toContain('(accident) Tj')
    vi.advanceTimersByTime(9_999)
    expect(revoke).not.toHaveBeenCalled()
    vi.advanceTimersByTime(1)
    expect(revoke).toHaveBeenCalledWith('blob:kit')
  })

  it('prints through a sheet that goes when printing ends, at the latest 1 s after the dialog', async () => {
    const seenByPrint: unknown[] = []
    const print = (window.print = vi.fn(() => {
      seenByPrint.push(document.documentElement.dataset.printing, document.querySelector('.kit-sheet__words')?.textContent)
    }))
    const actions = mountActions()
    await actions.get('[data-testid=kit-print]').trigger('click')
    await flushPromises()
    expect(print).toHaveBeenCalledOnce()
    expect(seenByPrint).toEqual(['kit', words.join(' ')])
    window.dispatchEvent(new Event('afterprint'))
    await flushPromises()
    expect([document.querySelector('.kit-sheet'), document.documentElement.dataset.printing]).toEqual([null, undefined])

    await actions.get('[data-testid=kit-print]').trigger('click')
    await flushPromises()
    expect(document.querySelector('.kit-sheet')).not.toBeNull()
    vi.advanceTimersByTime(1000)
    await flushPromises()
    expect(document.querySelector('.kit-sheet')).toBeNull()
  })

  it('hands the shell a document that holds only the sheet, and removes the sheet once it is printed', async () => {
    window.print = vi.fn()
    let release: () => void = () => {}
    const documents: string[] = []
    const shell = fakeShellIpc({
      'plugin:printing|print_html': (args) => {
        documents.push(args!.html as string)
        return new Promise<void>((resolve) => (release = resolve))
      },
    })
    setPlatformBridge(createDesktopBridge(shell.ipc))
    const actions = mountActions()
    await actions.get('[data-testid=kit-print]').trigger('click')
    await flushPromises()
    expect(window.print).not.toHaveBeenCalled()
    // The screen's own document keeps the sheet only until the shell is done.
    expect(document.documentElement.dataset.printing).toBeUndefined()
    expect(document.querySelector('.kit-sheet')).not.toBeNull()

    const printed = new DOMParser().parseFromString(documents[0]!, 'text/html')
    expect(documents[0]!.startsWith('<!DOCTYPE html>')).toBe(true)
    expect(printed.documentElement.dataset.printing).toBe('kit')
    expect(printed.title).toBe('Coffermaster Notfallkit')
    expect([...printed.body.children].map((child) => child.className)).toEqual(['kit-sheet'])
    expect(printed.querySelector('.kit-sheet__rows')!.textContent).toContain('tresor.example:8787')
    expect(printed.querySelector('.kit-sheet__words')!.textContent).toBe(words.join(' '))

    release()
    await flushPromises()
    expect(document.querySelector('.kit-sheet')).toBeNull()
  })

  it('says so when the shell cannot print', async () => {
    setPlatformBridge(createDesktopBridge(fakeShellIpc({ 'plugin:printing|print_html': rejectWith('print_failed') }).ipc))
    const actions = mountActions()
    await actions.get('[data-testid=kit-print]').trigger('click')
    await flushPromises()
    expect(useToastStore().toasts.map((toast) => toast.message)).toEqual(['Es ist ein Fehler aufgetreten. Bitte versuche es noch einmal.'])
    expect(document.querySelector('.kit-sheet')).toBeNull()
  })

  it('removes the sheet when the screen goes', async () => {
    window.print = vi.fn()
    const actions = mountActions()
    await actions.get('[data-testid=kit-print]').trigger('click')
    await flushPromises()
    actions.unmount()
    expect([document.querySelector('.kit-sheet'), document.documentElement.dataset.printing]).toEqual([null, undefined])
  })

  it.each([
    [{ ok: true, clearAfterSeconds: 30 }, 'success', 'Wiederherstellungsschlüssel kopiert, wird in 30 s geleert'],
    [{ ok: true, clearAfterSeconds: null }, 'success', 'Wiederherstellungsschlüssel kopiert'],
    [{ ok: false, clearAfterSeconds: null }, 'danger', 'Es ist ein Fehler aufgetreten. Bitte versuche es noch einmal.'],
  ])('copies the words joined by spaces: %j', async (result, variant, message) => {
    copy.mockResolvedValueOnce(result)
    await mountActions().get('[data-testid=kit-copy]').trigger('click')
    await flushPromises()
    expect(copy).toHaveBeenLastCalledWith(words.join(' '))
    expect(useToastStore().toasts.map((toast) => [toast.variant, toast.message])).toEqual([[variant, message]])
  })
})
