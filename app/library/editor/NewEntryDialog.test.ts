// @vitest-environment happy-dom
import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { i18n } from '@/i18n/i18n'
import NewEntryDialog from './NewEntryDialog.vue'
import { editorDevice } from './testing/editorTestBed'

// A real vault store with real crypto: slow on a busy machine.
vi.setConfig({ testTimeout: 30_000 })

const mounted: VueWrapper[] = []
beforeEach(() => {
  i18n.global.locale.value = 'de'
})
afterEach(() => {
  for (const view of mounted.splice(0)) view.unmount()
  document.body.innerHTML = ''
})

describe('the type choice of a new entry', () => {
  it.each([
    ['note', 'note'],
    ['password', 'password'],
  ])('a double click on the %s card chooses it and goes on at once', async (card, type) => {
    const device = await editorDevice()
    const view = mount(NewEntryDialog, { props: { askedCollection: device.collections.team.id }, attachTo: document.body, global: { plugins: [device.pinia, i18n, device.router] } })
    mounted.push(view)
    await flushPromises()
    const button = document.querySelector<HTMLButtonElement>(`[data-testid=new-${card}]`)!
    button.dispatchEvent(new MouseEvent('click', { bubbles: true }))
    expect(view.emitted('next')).toBeUndefined()
    button.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }))
    expect(view.emitted('next')).toEqual([[type, device.collections.team.id]])
  })

  it('a double click on a card not available yet chooses nothing', async () => {
    const device = await editorDevice()
    const view = mount(NewEntryDialog, { props: { askedCollection: null }, attachTo: document.body, global: { plugins: [device.pinia, i18n, device.router] } })
    mounted.push(view)
    await flushPromises()
    document.querySelector('[data-testid=new-card]')!.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }))
    expect([view.emitted('next'), document.querySelector('[data-testid=new-password]')!.getAttribute('aria-checked')]).toEqual([undefined, 'true'])
  })
})
