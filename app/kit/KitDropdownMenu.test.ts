// @vitest-environment happy-dom
import { mount } from '@vue/test-utils'
import { afterEach, describe, expect, it } from 'vitest'
import { nextTick } from 'vue'
import { placeDropdown } from './dropdownPlacement'
import KitDropdownMenu from './KitDropdownMenu.vue'
import type { MenuItem } from './menuItems'

const items: MenuItem[] = [
  { id: 'a', label: 'A', disabled: true },
  { id: 'b', label: 'B' },
  { id: 'c', label: 'C', checked: true },
  { id: 'd', label: 'D' },
  { id: 'e', label: 'E', disabled: true },
]

function mountMenu(menuItems = items) {
  return mount(KitDropdownMenu, {
    props: { items: menuItems },
    slots: { trigger: `<template #trigger="{ attrs }"><button id="trigger" v-bind="attrs">Menu</button></template>` },
    attachTo: document.body,
  })
}

const menu = () => document.querySelector<HTMLElement>('[role=menu]')
const activeLabel = () => document.getElementById(menu()!.getAttribute('aria-activedescendant')!)?.textContent?.trim()
async function openMenu(wrapper: ReturnType<typeof mountMenu>) {
  await wrapper.find('#trigger').trigger('click')
  await new Promise((resolve) => setTimeout(resolve))
}
const press = async (key: string) => {
  menu()!.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }))
  await nextTick()
}

afterEach(() => {
  document.body.innerHTML = ''
})

describe('dropdown menu keyboard', () => {
  it('starts on the checked item and moves among enabled items with wrap-around', async () => {
    const wrapper = mountMenu()
    await openMenu(wrapper)
    expect(document.activeElement).toBe(menu())
    expect(activeLabel()).toBe('C')
    await press('ArrowDown')
    expect(activeLabel()).toBe('D')
    await press('ArrowDown')
    expect(activeLabel()).toBe('B')
    await press('ArrowUp')
    expect(activeLabel()).toBe('D')
    await press('Home')
    expect(activeLabel()).toBe('B')
    await press('End')
    expect(activeLabel()).toBe('D')
    wrapper.unmount()
  })

  it('chooses with Enter and returns focus to the trigger', async () => {
    const wrapper = mountMenu()
    await openMenu(wrapper)
    await press('ArrowDown')
    await press('Enter')
    expect(wrapper.emitted('select')).toEqual([[items[3]]])
    expect(menu()).toBeNull()
    expect(document.activeElement?.id).toBe('trigger')
    wrapper.unmount()
  })

  it.each(['Escape', 'Tab'])('closes on %s without choosing', async (key) => {
    const wrapper = mountMenu()
    await openMenu(wrapper)
    await press(key)
    expect(menu()).toBeNull()
    expect(wrapper.emitted('select')).toBeUndefined()
    expect(document.activeElement?.id).toBe('trigger')
    wrapper.unmount()
  })

  it('starts on the first enabled item without a checked one and closes on a press outside', async () => {
    const wrapper = mountMenu(items.map((item) => ({ ...item, checked: undefined })))
    await openMenu(wrapper)
    expect(activeLabel()).toBe('B')
    expect(wrapper.find('#trigger').attributes('aria-expanded')).toBe('true')
    document.body.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }))
    await nextTick()
    expect(menu()).toBeNull()
    wrapper.unmount()
  })
})

describe('dropdown placement', () => {
  const viewport = { width: 1000, height: 800 }
  const size = { width: 240, height: 300 }

  it('opens below, right-aligned to the trigger, 6 px away', () => {
    expect(placeDropdown({ top: 100, bottom: 130, left: 500, right: 600 }, size, viewport)).toEqual({ top: 136, left: 360, maxHeight: 656, above: false, align: 'right' })
  })

  it('switches alignment when the asked one leaves the window', () => {
    expect(placeDropdown({ top: 100, bottom: 130, left: 10, right: 100 }, size, viewport, 'right')).toMatchObject({ left: 10, align: 'left' })
    expect(placeDropdown({ top: 100, bottom: 130, left: 900, right: 990 }, size, viewport, 'left')).toMatchObject({ left: 750, align: 'right' })
  })

  it('opens above near the bottom edge, limited to the room there', () => {
    const nearBottom = { top: 700, bottom: 730, left: 500, right: 600 }
    expect(placeDropdown(nearBottom, { width: 240, height: 900 }, viewport)).toEqual({ top: 8, left: 360, maxHeight: 686, above: true, align: 'right' })
    expect(placeDropdown(nearBottom, size, viewport)).toMatchObject({ top: 394, above: true })
  })

  it('stays below when there is less room above, with the height limited', () => {
    expect(placeDropdown({ top: 100, bottom: 130, left: 500, right: 600 }, { width: 240, height: 900 }, viewport)).toMatchObject({ above: false, maxHeight: 656 })
  })
})
