// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils'
import { createPinia, setActivePinia } from 'pinia'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { apiClient } from '@/core/api/sharedClient'
import { fakeFetch } from '@/core/api/testing/fakeFetch'
import { useVersionStore } from '@/core/version/versionStore'
import { i18n } from '@/i18n/i18n'
import UpdateHost from './UpdateHost.vue'

async function announce(notes: string) {
  apiClient.setFetch(fakeFetch({ body: { server_version: '2.3.0', api_version: '1', release_notes_url: notes, clients: { web: { latest_version: '2.1.0', min_version: '2.0.0' } } } }).fetch)
  const version = useVersionStore()
  const reload = vi.fn()
  version.setUpdateActions({ platform: 'web', reload })
  await version.check()
  return { version, reload }
}

let wrapper: ReturnType<typeof mount> | null = null
async function mountHost() {
  wrapper = mount(UpdateHost, { attachTo: document.body, global: { plugins: [i18n] } })
  await flushPromises()
}

beforeEach(() => {
  i18n.global.locale.value = 'de'
  setActivePinia(createPinia())
})
afterEach(() => {
  wrapper?.unmount()
  wrapper = null
  useVersionStore().$reset()
  apiClient.setFetch(null)
  document.body.innerHTML = ''
})

const banner = () => document.querySelector('[data-testid=update-banner]')
const buttonNamed = (text: string) => [...document.querySelectorAll('button')].find((button) => button.textContent?.trim() === text)!

describe('update host', () => {
  it('announces a newer version with its notes and reloads in the browser; later hides it', async () => {
    const { reload } = await announce('https://vault.example/releases')
    await mountHost()
    expect(banner()!.textContent).toContain('Version 2.1.0 ist verfügbar.')
    const link = banner()!.querySelector('a')!
    expect([link.getAttribute('href'), link.getAttribute('target'), link.getAttribute('rel')]).toEqual(['https://vault.example/releases', '_blank', 'noopener noreferrer'])
    buttonNamed('Neu laden').click()
    expect(reload).toHaveBeenCalledOnce()
    buttonNamed('Später').click()
    await flushPromises()
    expect(banner()).toBeNull()
  })

  it.each(['javascript:alert(1)', 'data:text/html,x', 'https://user:pw@vault.example/'])('makes no link of the notes address %s', async (notes) => {
    await announce(notes)
    await mountHost()
    expect(banner()!.querySelector('a')).toBeNull()
  })

  it('blocks with the required card until the user goes on reading only', async () => {
    const version = useVersionStore()
    version.markUpdateRequired({ details: { min_version: '3.0.0' } })
    await mountHost()
    const card = document.querySelector('[role=dialog]')!
    expect(card.textContent).toContain('Diese Version (2.0.1) ist zu alt für den Server. Benötigt wird mindestens Version 3.0.0.')
    expect(card.querySelector('.dialog__close')).toBeNull()
    await new Promise((resolve) => setTimeout(resolve))
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', cancelable: true }))
    await flushPromises()
    expect(document.querySelector('[role=dialog]')).not.toBeNull()
    buttonNamed('Nur lesend fortfahren').click()
    await flushPromises()
    expect(document.querySelector('[role=dialog]')).toBeNull()
    expect(version.readOnly).toBe(true)
  })
})
