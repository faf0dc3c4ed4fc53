// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createMemoryHistory, createRouter } from 'vue-router'
import { PASSWORD, signedUpDevice } from '@/core/session/testing/oneAccountServer'
import { i18n } from '@/i18n/i18n'
import { useToastStore } from '@/kit'
import { useAdminStore } from './admin/adminStore'
import { useAccountStore } from './account/accountStore'
import { defaultPersonColor } from './account/personColor'
import AccountTab from './AccountTab.vue'

let unmount: () => void = () => undefined
afterEach(() => unmount())

/** The account tab on a signed-up device whose stores talk to a routed stand-in for the server. */
async function mountTab() {
  const device = await signedUpDevice()
  device.use(useAccountStore)
  device.use(useAdminStore)
  await device.vault.syncNow()
  const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:any(.*)*', component: { template: '<div />' } }] })
  await router.push('/einstellungen/konto')
  const view = mount(AccountTab, { attachTo: document.body, global: { plugins: [device.pinia, router, i18n] } })
  unmount = () => view.unmount()
  await flushPromises()
  const patches = () => device.server.log.filter((r) => r.method === 'PATCH').map((r) => r.body)
  return { view, device, patches, toasts: device.use(useToastStore) }
}

describe('the account tab', () => {
  it('saves the trimmed name on Enter, sends nothing for the same name and refuses an empty one', async () => {
    const { view, device, patches } = await mountTab()
    const name = view.get('input[data-testid=profile-name]')
    await name.setValue('  Ada  ')
    await name.trigger('keydown', { key: 'Enter' })
    await flushPromises()
    expect(patches()).toEqual([])
    await name.setValue('   ')
    await name.trigger('blur')
    expect(view.text()).toContain('Bitte gib einen Namen mit 1 bis 100 Zeichen ein.')
    await name.setValue(' Ada Lovelace ')
    await name.trigger('blur')
    await flushPromises()
    expect(patches()).toEqual([{ name: 'Ada Lovelace' }])
    expect(device.session.account?.name).toBe('Ada Lovelace')
    expect(view.get('[data-testid=account-side-meta]').text()).toBe('ada@example.org · Admin')
  })

  it('stores a chosen colour, offers the reset until the default is stored, and the reset sends none', async () => {
    const { view, device, patches } = await mountTab()
    expect(view.find('[data-testid=reset-color]').exists()).toBe(true)
    const fallback = defaultPersonColor(device.session.account!.id)
    await view.get(`[data-color="${fallback}"]`).trigger('click')
    await flushPromises()
    expect(view.find('[data-testid=reset-color]').exists()).toBe(false)
    const other = view.findAll('[role=radio]').find((swatch) => swatch.attributes('data-color') !== fallback)!
    await other.trigger('keydown', { key: 'ArrowRight' })
    await flushPromises()
    await view.get('[data-testid=reset-color]').trigger('click')
    await flushPromises()
    expect(patches()).toEqual([{ color: fallback }, expect.objectContaining({ color: expect.stringMatching(/^#/) }), { color: null }])
    expect(device.session.account?.color).toBeNull()
  })

  it('shows every password change error at its field and clears the form after success', async () => {
    const { view, toasts } = await mountTab()
    const current = view.get('input[data-testid=current-password]')
    const next = view.get('input[data-testid=master-password]')
    const repeat = view.get('input[data-testid=master-password-repeat]')
    // The strength check and the key derivation take a while: wait until the button is idle again.
    const submit = async () => {
      await view.get('form').trigger('submit')
      await vi.waitFor(() => expect(view.get('[data-testid=change-password-submit]').attributes('aria-busy')).toBeUndefined(), { timeout: 15_000 })
    }

    await submit()
    expect(view.text()).toContain('Bitte gib dein Masterpasswort ein.')
    await current.setValue(PASSWORD)
    await next.setValue(PASSWORD)
    await repeat.setValue(PASSWORD)
    await submit()
    expect(view.text()).toContain('Das neue Masterpasswort muss sich vom aktuellen unterscheiden.')
    await current.setValue('falsches Passwort')
    await next.setValue('ein ganz anderes langes Kennwort 42')
    await repeat.setValue('ein ganz anderes langes Kennwort 42')
    await submit()
    expect(view.text()).toContain('Das aktuelle Masterpasswort ist falsch.')
    await current.setValue(PASSWORD)
    await submit()
    expect(toasts.toasts.map((toast) => toast.message)).toContain('Dein Masterpasswort wurde geändert.')
    expect((current.element as HTMLInputElement).value).toBe('')
  })
})
