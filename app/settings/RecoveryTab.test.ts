// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { defineComponent, h, ref } from 'vue'
import { createMemoryHistory, createRouter } from 'vue-router'
import { PASSWORD, signedUpDevice } from '@/core/session/testing/oneAccountServer'
import { i18n } from '@/i18n/i18n'
import { useAccountStore } from './account/accountStore'
import { useRevealedWords, WORDS_VISIBLE_MS } from './recovery/useRevealedWords'
import RecoveryTab from './RecoveryTab.vue'

let unmount: () => void = () => undefined
afterEach(() => {
  unmount()
  vi.useRealTimers()
})

async function mountTab() {
  const device = await signedUpDevice()
  device.use(useAccountStore)
  const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:any(.*)*', component: { template: '<div />' } }] })
  const view = mount(RecoveryTab, { attachTo: document.body, global: { plugins: [device.pinia, router, i18n] } })
  unmount = () => view.unmount()
  await flushPromises()
  return { view, device }
}

async function reveal(view: Awaited<ReturnType<typeof mountTab>>['view'], password: string) {
  await view.get('input[data-testid=recovery-password]').setValue(password)
  await view.get('form').trigger('submit')
  await vi.waitFor(() => expect(view.find('[data-testid=recovery-reveal]').exists() && view.get('[data-testid=recovery-reveal]').attributes('aria-busy')).toBeFalsy(), { timeout: 15_000 })
}

describe('the recovery tab', () => {
  it('asks for the password, refuses a wrong one with the input cleared, shows the words for the right one and hides them on lock', async () => {
    const { view, device } = await mountTab()
    await view.get('form').trigger('submit')
    expect(view.text()).toContain('Bitte gib dein Masterpasswort ein.')
    await reveal(view, 'falsch')
    expect(view.text()).toContain('Das Masterpasswort ist falsch.')
    expect((view.get('input[data-testid=recovery-password]').element as HTMLInputElement).value).toBe('')
    expect(view.get('[data-testid=emergency-kit-preview]').text()).toContain('•••• •••• ••••')

    await reveal(view, PASSWORD)
    expect(view.findAll('[data-testid=recovery-words] li')).toHaveLength(12)
    expect(view.find('[data-testid=kit-copy]').exists()).toBe(false)
    expect(view.get('[data-testid=recovery-done]').attributes('disabled')).toBeDefined()
    await view.get('input[data-testid=recovery-confirm]').setValue(true)
    expect(view.get('[data-testid=recovery-done]').attributes('disabled')).toBeUndefined()

    await device.session.lock()
    await flushPromises()
    expect(view.find('[data-testid=recovery-words]').exists()).toBe(false)
    expect(view.get('[data-testid=emergency-kit-preview]').text()).toContain('••••')
  })

  it('hides revealed words after thirty seconds and unticks the confirmation', async () => {
    vi.useFakeTimers()
    const state = ref('unlocked')
    let revealed!: ReturnType<typeof useRevealedWords>
    const host = mount(defineComponent({ setup: () => ((revealed = useRevealedWords(state)), () => h('div')) }))
    revealed.show(['one', 'two'])
    revealed.confirmed.value = true
    vi.advanceTimersByTime(WORDS_VISIBLE_MS - 1)
    expect(revealed.words.value).toEqual(['one', 'two'])
    vi.advanceTimersByTime(1)
    expect([revealed.words.value, revealed.confirmed.value]).toEqual([[], false])
    revealed.show(['three'])
    host.unmount()
    expect(revealed.words.value).toEqual([])
  })
})
