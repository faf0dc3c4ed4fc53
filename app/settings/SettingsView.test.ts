// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils'
import { createPinia } from 'pinia'
import { describe, expect, it, vi } from 'vitest'
import { createMemoryHistory, createRouter } from 'vue-router'
import { i18n } from '@/i18n/i18n'
import SettingsView from './SettingsView.vue'

const current = vi.hoisted(() => ({ isAdmin: false }))
vi.mock('@/core/session/sessionStore', () => ({ useSessionStore: () => current }))

async function mountFrame(path: string, isAdmin: boolean) {
  current.isAdmin = isAdmin
  const tab = { template: '<p>tab</p>' }
  const router = createRouter({
    history: createMemoryHistory(),
    routes: [{ path: '/einstellungen', component: SettingsView, children: ['konto', 'sicherheit', 'wiederherstellung', 'darstellung', 'ueber', 'konten'].map((path) => ({ path, component: tab })) }],
  })
  await router.push(path)
  const view = mount({ template: '<RouterView />' }, { attachTo: document.body, global: { plugins: [createPinia(), router, i18n] } })
  await flushPromises()
  return { view, router }
}

describe('the settings frame', () => {
  it.each([
    [false, ['Konto', 'Sicherheit', 'Wiederherstellung', 'Darstellung', 'Import und Export', 'Über Coffermaster']],
    [true, ['Konto', 'Sicherheit', 'Wiederherstellung', 'Darstellung', 'Import und Export', 'Über Coffermaster', 'KontenAdmin']],
  ])('shows the accounts tab with its badge only to administrators (admin: %s)', async (isAdmin, labels) => {
    const { view } = await mountFrame('/einstellungen/konto', isAdmin)
    expect(view.findAll('[role=tab]').map((tab) => tab.text().replace(/\s+/g, ''))).toEqual(labels.map((label) => label.replace(/\s+/g, '')))
    view.unmount()
  })

  it('shows the permission notice from the address and moves between tabs with the arrow keys', async () => {
    const { view, router } = await mountFrame('/einstellungen/konto?hinweis=berechtigung', false)
    expect(view.get('[data-testid=settings-no-permission]').text()).toBe('Dafür fehlt dir die Berechtigung.')
    await view.get('[role=tab][aria-selected=true]').trigger('keydown', { key: 'ArrowLeft' })
    await flushPromises()
    expect(router.currentRoute.value.path).toBe('/einstellungen/ueber')
    expect(view.find('[data-testid=settings-no-permission]').exists()).toBe(false)
    view.unmount()
  })
})
