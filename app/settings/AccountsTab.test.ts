// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils'
import { afterEach, describe, expect, it } from 'vitest'
import { createMemoryHistory, createRouter } from 'vue-router'
import { createDevice } from '@/core/testing/deviceTestBed'
import { i18n } from '@/i18n/i18n'
import { errorAnswer, routedFetch } from '@/vault/store/testing/routedFetch'
import { useAdminStore } from './admin/adminStore'
import { settingsSubtitle } from './frame/settingsSubtitle'
import AccountsTab from './AccountsTab.vue'

let unmount: () => void = () => undefined
afterEach(() => unmount())

const user = (id: string, name: string, role: string, is_self = false) => ({ id, name, email: `${id}@example.org`, role, is_self, collections_count: 1, last_activity_at: null })
const invitation = (id: string, email: string) => ({ id, email, status: 'pending', created_at: '2026-12-01T10:00:00.000Z' })

async function mountTab(failFirst = false) {
  let failures = failFirst ? 1 : 0
  const state = { invitations: [invitation('i1', 'cy@example.org'), invitation('i2', 'cy@example.org')] }
  const server = routedFetch({
    'GET /admin/users': () =>
      failures-- > 0 ? errorAnswer(500, 'internal_error') : { body: { users: [user('ada', 'Ada', 'admin', true), user('bo', 'Bo', 'user')], invitations: state.invitations } },
    'DELETE /admin/invitations/:id': (r) => {
      state.invitations = state.invitations.filter((i) => !r.path.endsWith(i.id))
      return { status: 204 }
    },
  })
  const device = await createDevice(server.fetch)
  device.use(useAdminStore)
  const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:any(.*)*', component: { template: '<div />' } }] })
  const view = mount(AccountsTab, { attachTo: document.body, global: { plugins: [device.pinia, router, i18n] } })
  unmount = () => view.unmount()
  await flushPromises()
  return { view, log: server.log }
}

describe('the accounts tab', () => {
  it('offers a retry after a failed load, then shows the own row without actions and one row per invited address', async () => {
    const { view } = await mountTab(true)
    expect(view.text()).toContain('Die Konten konnten nicht geladen werden.')
    await view.get('[data-testid=accounts-retry]').trigger('click')
    await flushPromises()
    const own = view.get('[data-testid="user-row-ada@example.org"]')
    expect([own.get('select').attributes('disabled'), own.find('[aria-label="Aktionen für Ada"]').exists()]).toEqual(['', false])
    expect(view.find('[aria-label="Aktionen für Bo"]').exists()).toBe(true)
    expect(view.findAll('[data-testid^=invitation-row]')).toHaveLength(1)
    expect(view.get('[data-testid="invitation-row-cy@example.org"]').text()).toContain('2 Collections')
    expect(settingsSubtitle.text.value).toMatch(/· 2 aktiv · 1 Einladung ausstehend$/)
  })

  it('withdraws every invitation of a row with one action and empties the subtitle when left', async () => {
    const { view, log } = await mountTab()
    await view.get('[aria-label="Aktionen für cy@example.org"]').trigger('click')
    await flushPromises()
    // The menu is teleported to the body.
    document.querySelector<HTMLElement>('[role=menuitem]')!.click()
    await flushPromises()
    expect(log.filter((r) => r.method === 'DELETE').map((r) => r.path)).toEqual(['/admin/invitations/i1', '/admin/invitations/i2'])
    expect(view.findAll('[data-testid^=invitation-row]')).toHaveLength(0)
    expect(settingsSubtitle.text.value).toMatch(/0 Einladungen ausstehend$/)
    view.unmount()
    unmount = () => undefined
    expect(settingsSubtitle.text.value).toBeNull()
  })
})
