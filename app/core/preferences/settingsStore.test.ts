// @vitest-environment happy-dom
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { createPinia, setActivePinia } from 'pinia'
import { useSettingsStore } from './settingsStore'

beforeEach(() => {
  localStorage.clear()
  setActivePinia(createPinia())
})

describe('settings store', () => {
  it.each<[string | null, [unknown, unknown]]>([
    [null, [15, 30]],
    ['{"autoLockMinutes": 7}', [15, 30]],
    ['{"autoLockMinutes": 60, "clipboardClearSeconds": null}', [60, null]],
    ['{"autoLockMinutes": null, "clipboardClearSeconds": "10"}', [null, 30]],
    ['not json', [15, 30]],
    ['[1, 5]', [15, 30]],
  ])('reads %s as %j', (stored, expected) => {
    if (stored !== null) localStorage.setItem('cm.settings.v1', stored)
    const settings = useSettingsStore()
    expect([settings.autoLockMinutes, settings.clipboardClearSeconds]).toEqual(expected)
  })

  it('normalises and stores both members on every change', () => {
    const settings = useSettingsStore()
    settings.setAutoLockMinutes(5)
    settings.setClipboardClearSeconds(45)
    expect(JSON.parse(localStorage.getItem('cm.settings.v1')!)).toEqual({ autoLockMinutes: 5, clipboardClearSeconds: 30 })
    settings.setClipboardClearSeconds(null)
    settings.reset()
    expect(JSON.parse(localStorage.getItem('cm.settings.v1')!)).toEqual({ autoLockMinutes: 15, clipboardClearSeconds: 30 })
  })

  it('picks up a change another window stored', () => {
    const settings = useSettingsStore()
    localStorage.setItem('cm.settings.v1', '{"autoLockMinutes": 1, "clipboardClearSeconds": 120}')
    settings.reload()
    expect([settings.autoLockMinutes, settings.clipboardClearSeconds]).toEqual([1, 120])
  })

  it('keeps its values in memory when storage is unavailable', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError')
    })
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError')
    })
    const settings = useSettingsStore()
    settings.setAutoLockMinutes(60)
    expect(settings.autoLockMinutes).toBe(60)
  })
})
