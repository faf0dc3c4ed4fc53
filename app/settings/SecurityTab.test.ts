// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils'
import { createPinia } from 'pinia'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { reactive } from 'vue'
import { setPlatformBridge } from '@/core/platform/bridge'
import { createDesktopBridge } from '@/core/platform/desktopBridge'
import { fakeShellIpc } from '@/core/platform/testing'
import { createWebBridge } from '@/core/platform/webBridge'
import { useSettingsStore } from '@/core/preferences/settingsStore'
import { i18n } from '@/i18n/i18n'
import SecurityTab from './SecurityTab.vue'

vi.mock('@/core/session/sessionStore', () => ({ useSessionStore: () => reactive({ userId: 'u1', passwordAuthenticated: true }) }))

let unmount: () => void = () => undefined
beforeEach(() => localStorage.clear())
afterEach(() => unmount())

async function mountTab() {
  const pinia = createPinia()
  const view = mount(SecurityTab, { attachTo: document.body, global: { plugins: [pinia, i18n] } })
  unmount = () => view.unmount()
  await flushPromises()
  return { view, settings: useSettingsStore(pinia) }
}

describe('the security tab', () => {
  it('stores "never" as no value, warns while it is chosen, and shows no desktop toggles on the web', async () => {
    setPlatformBridge(createWebBridge())
    const { view, settings } = await mountTab()
    const autoLock = view.get('[data-testid=auto-lock] select')
    await autoLock.setValue('never')
    expect(settings.autoLockMinutes).toBeNull()
    expect(view.find('[data-testid=auto-lock-never]').exists()).toBe(true)
    await autoLock.setValue('1')
    expect([settings.autoLockMinutes, view.find('[data-testid=auto-lock-never]').exists()]).toEqual([1, false])
    await view.get('[data-testid=clipboard-clear] select').setValue('never')
    expect(settings.clipboardClearSeconds).toBeNull()
    expect([view.findAll('[role=switch]').length, view.find('[data-testid=biometric-setting]').exists()]).toEqual([0, false])
  })

  it('shows the biometric switch off and disabled with its reason where the shell cannot use it', async () => {
    setPlatformBridge(createDesktopBridge(fakeShellIpc({ biometric_status: () => ({ availability: 'unsupported', enrolled: false, bootTime: null }) }).ipc))
    const { view } = await mountTab()
    const biometric = view.get('[data-testid=biometric-setting] [role=switch]')
    expect([biometric.attributes('aria-checked'), biometric.attributes('disabled')]).toEqual(['false', ''])
    expect(view.get('[data-testid=biometric-reason]').text()).toBe('Touch ID wird auf diesem System nicht unterstützt.')
  })
})
