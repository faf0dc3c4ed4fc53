// @vitest-environment happy-dom
import { mount } from '@vue/test-utils'
import { describe, expect, it } from 'vitest'
import { nextTick } from 'vue'
import KitTabBar from './KitTabBar.vue'

const tabs = [
  { id: 'all', label: 'Alle', count: 3 },
  { id: 'logins', label: 'Logins' },
  { id: 'off', label: 'Aus', disabled: true },
  { id: 'notes', label: 'Notizen' },
]

describe('tab bar', () => {
  it.each([
    ['all', 'ArrowRight', 'logins'],
    ['logins', 'ArrowRight', 'notes'],
    ['notes', 'ArrowRight', 'all'],
    ['all', 'ArrowLeft', 'notes'],
    ['notes', 'Home', 'all'],
    ['all', 'End', 'notes'],
  ])('from %s, %s selects %s and moves the focus there', async (start, key, expected) => {
    const wrapper = mount(KitTabBar, { props: { tabs, modelValue: start, 'onUpdate:modelValue': (value: string) => wrapper.setProps({ modelValue: value }) }, attachTo: document.body })
    const index = tabs.findIndex((tab) => tab.id === start)
    await wrapper.findAll('[role=tab]')[index]!.trigger('keydown', { key })
    await nextTick()
    expect(wrapper.props('modelValue')).toBe(expected)
    const focused = document.activeElement as HTMLElement
    expect(focused.textContent).toContain(tabs.find((tab) => tab.id === expected)!.label)
    expect(wrapper.findAll('[role=tab]').map((tab) => tab.attributes('tabindex'))).toEqual(tabs.map((tab) => (tab.id === expected ? '0' : '-1')))
    wrapper.unmount()
  })
})
