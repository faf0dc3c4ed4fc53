// @vitest-environment happy-dom
import { mount } from '@vue/test-utils'
import { createPinia, setActivePinia } from 'pinia'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { nextTick, ref } from 'vue'
import GlobalErrorBar from './GlobalErrorBar.vue'
import { useAppErrorStore } from './appErrorStore'
import { testI18n } from './testing'
import ToastHost from './ToastHost.vue'
import { useToastStore } from './toastStore'
import { useSlowHint } from './useSlowHint'

beforeEach(() => setActivePinia(createPinia()))

describe('toast host', () => {
  it('announces warnings and failures as alerts, the rest as status, each with a close button', async () => {
    const host = mount(ToastHost, { global: { plugins: [testI18n()] } })
    const toasts = useToastStore()
    for (const variant of ['info', 'success', 'warning', 'danger'] as const) toasts.show(variant, variant, 0)
    await nextTick()
    expect(host.attributes('aria-live')).toBe('polite')
    expect(host.findAll('.toast').map((toast) => toast.attributes('role'))).toEqual(['status', 'status', 'alert', 'alert'])
    await host.findAll('button[aria-label="Meldung schließen"]')[2]!.trigger('click')
    expect(toasts.toasts.map((toast) => toast.variant)).toEqual(['info', 'success', 'danger'])
  })
})

describe('global error bar', () => {
  it('appears once something is reported', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {})
    const bar = mount(GlobalErrorBar, { global: { plugins: [testI18n()] } })
    expect(bar.find('[role=alert]').exists()).toBe(false)
    useAppErrorStore().report(new Error('x'), 'render')
    await nextTick()
    expect(bar.get('[role=alert]').text()).toContain('Etwas ist schiefgelaufen. Lade die Seite neu.')
    expect(bar.get('button').text()).toBe('Neu laden')
  })
})

describe('slow hint', () => {
  it('turns on after 15 s of one running operation and off when it ends', () => {
    vi.useFakeTimers()
    const running = ref(true)
    const { slow } = useSlowHint(running)
    vi.advanceTimersByTime(14_999)
    expect(slow.value).toBe(false)
    vi.advanceTimersByTime(1)
    expect(slow.value).toBe(true)
    running.value = false
    return nextTick().then(() => {
      expect(slow.value).toBe(false)
      vi.useRealTimers()
    })
  })
})
