// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils'
import { createPinia, setActivePinia } from 'pinia'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { h } from 'vue'
import { createMemoryHistory, createRouter } from 'vue-router'
import { setCurrentServerAddress } from '@/core/api/serverAddress'
import { setPlatformBridge } from '@/core/platform/bridge'
import { useVersionStore } from '@/core/version/versionStore'
import { testI18n } from '@/kit/testing'
import { connectableDesktop } from './server/testing'
import ServerView from './ServerView.vue'

afterEach(() => {
  setPlatformBridge(null)
  setCurrentServerAddress(null)
  vi.unstubAllGlobals()
})

describe('server connection screen', () => {
  it('after connecting checks the new server version without waiting and replaces the route with the start', async () => {
    connectableDesktop()
    const pinia = createPinia()
    setActivePinia(pinia)
    const version = useVersionStore()
    const check = vi.spyOn(version, 'check').mockReturnValue(new Promise(() => {}))
    const router = createRouter({
      history: createMemoryHistory(),
      routes: [
        { path: '/server', component: ServerView },
        { path: '/', component: { render: () => h('p', 'start') } },
      ],
    })
    await router.push('/server')
    const replace = vi.spyOn(router, 'replace')
    const view = mount(ServerView, { global: { plugins: [pinia, router, testI18n()] } })
    expect(view.get('h1').text()).toBe('Server verbinden')
    expect(view.text()).toContain('Gib die Adresse deines Coffermaster-Servers ein. Sie wird nur auf diesem Gerät gespeichert.')

    await view.get('input').setValue('https://vault.example.test')
    await view.get('form').trigger('submit')
    await flushPromises()
    expect(check).toHaveBeenCalledOnce()
    expect(replace).toHaveBeenCalledWith('/')
    expect(router.currentRoute.value.path).toBe('/')
  })
})
