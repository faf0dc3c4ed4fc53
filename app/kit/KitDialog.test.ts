// @vitest-environment happy-dom
import { mount } from '@vue/test-utils'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { defineComponent, nextTick, ref } from 'vue'
import KitDialog from './KitDialog.vue'
import { testI18n } from './testing'

const Host = defineComponent({
  components: { KitDialog },
  props: { lowerClosable: { type: Boolean, default: true } },
  setup() {
    return { lower: ref(false), upper: ref(false) }
  },
  template: `
    <button id="opener" @click="lower = true">open</button>
    <KitDialog :open="lower" title="Lower" :closable="lowerClosable" @close="lower = false">
      <input id="lower-field" />
      <button id="open-upper" @click="upper = true">more</button>
    </KitDialog>
    <KitDialog :open="upper" title="Upper" @close="upper = false">
      <input id="first" /><input id="focus-me" autofocus /><button id="last">ok</button>
    </KitDialog>`,
})

function mountHost(props: Record<string, unknown> = {}) {
  return mount(Host, { props, attachTo: document.body, global: { plugins: [testI18n()] } })
}

const byId = (id: string) => document.getElementById(id) as HTMLElement
const press = (key: string, shiftKey = false) => {
  const event = new KeyboardEvent('keydown', { key, shiftKey, bubbles: true, cancelable: true })
  ;(document.activeElement ?? document.body).dispatchEvent(event)
  return event
}
async function settle() {
  await nextTick()
  await new Promise((resolve) => setTimeout(resolve))
  await nextTick()
}

afterEach(() => {
  document.body.innerHTML = ''
})

describe('modal dialogs', () => {
  it('closes only the topmost dialog on Escape and returns focus to the opener', async () => {
    const host = mountHost()
    byId('opener').focus()
    byId('opener').click()
    await settle()
    expect(document.activeElement?.id).toBe('lower-field')
    byId('open-upper').focus()
    byId('open-upper').click()
    await settle()
    expect(document.activeElement?.id).toBe('focus-me')

    press('Escape')
    await settle()
    expect(document.querySelectorAll('[role=dialog]')).toHaveLength(1)
    expect(document.activeElement?.id).toBe('open-upper')

    press('Escape')
    await settle()
    expect(document.querySelectorAll('[role=dialog]')).toHaveLength(0)
    expect(document.activeElement?.id).toBe('opener')
    host.unmount()
  })

  it('ignores Escape and backdrop presses when not closable', async () => {
    const host = mountHost({ lowerClosable: false })
    byId('opener').click()
    await settle()
    press('Escape')
    document.querySelector('.dialog-backdrop')!.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }))
    await settle()
    expect(document.querySelectorAll('[role=dialog]')).toHaveLength(1)
    host.unmount()
  })

  it('keeps Tab and Shift+Tab inside the dialog', async () => {
    const host = mountHost()
    byId('opener').click()
    await settle()
    byId('open-upper').click()
    await settle()
    byId('last').focus()
    expect(press('Tab').defaultPrevented).toBe(true)
    expect(document.activeElement?.getAttribute('aria-label')).toBe('Schließen')
    press('Tab', true)
    expect(document.activeElement?.id).toBe('last')
    host.unmount()
  })

  it('does not close on the key press that opened it', async () => {
    const onClose = vi.fn()
    const host = mount(KitDialog, { props: { open: true, title: 'T', onClose }, attachTo: document.body, global: { plugins: [testI18n()] } })
    press('Escape')
    await settle()
    press('Escape')
    expect(onClose).toHaveBeenCalledTimes(1)
    host.unmount()
  })

  it('names the dialog by its title', async () => {
    const host = mountHost()
    byId('opener').click()
    await settle()
    const dialog = document.querySelector('[role=dialog]')!
    expect(dialog.getAttribute('aria-modal')).toBe('true')
    expect(byId(dialog.getAttribute('aria-labelledby')!).textContent).toBe('Lower')
    host.unmount()
  })
})
