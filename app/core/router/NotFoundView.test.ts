// @vitest-environment happy-dom
import { mount } from '@vue/test-utils'
import { describe, expect, it } from 'vitest'
import { createMemoryHistory, createRouter } from 'vue-router'
import { testI18n } from '@/kit/testing'
import NotFoundView from './NotFoundView.vue'

describe('not-found view', () => {
  it('names the missing page and links to all entries', async () => {
    const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:any(.*)*', component: NotFoundView }] })
    await router.push('/nirgends')
    const view = mount(NotFoundView, { global: { plugins: [router, testI18n()] } })
    expect(view.get('h1').text()).toBe('Seite nicht gefunden')
    expect(view.text()).toContain('Diese Adresse gibt es nicht.')
    const link = view.get('a')
    expect([link.text(), link.attributes('href')]).toEqual(['Zu allen Einträgen', '/alle'])
  })
})
