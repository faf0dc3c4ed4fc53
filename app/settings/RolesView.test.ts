// @vitest-environment happy-dom
import { mount } from '@vue/test-utils'
import { describe, expect, it } from 'vitest'
import { createMemoryHistory, createRouter } from 'vue-router'
import { i18n } from '@/i18n/i18n'
import RolesView from './RolesView.vue'

describe('the roles and rights page', () => {
  it('lists every right in both tables with named yes and no cells and row headers', async () => {
    const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:any(.*)*', component: { template: '<div />' } }] })
    const view = mount(RolesView, { global: { plugins: [router, i18n] } })
    const [accounts, collections] = view.findAll('table')
    const rows = (table: typeof accounts) =>
      table!.findAll('tbody tr').map((row) => [row.get('th[scope=row]').text(), ...row.findAll('td [role=img]').map((cell) => cell.attributes('aria-label'))])
    expect(rows(accounts).at(-1)).toEqual(['Private Collections anderer lesen', 'Nicht erlaubt', 'Nicht erlaubt'])
    expect(rows(accounts).find(([label]) => label === 'Weitere Admins ernennen')).toEqual(['Weitere Admins ernennen', 'Erlaubt', 'Nicht erlaubt'])
    expect(rows(collections).map(([label]) => label)).toEqual([
      'Einträge lesen und kopieren',
      'Einträge anlegen und bearbeiten',
      'Einträge löschen',
      'Collection teilen',
      'Weitere Besitzer bestimmen',
      'Rechte in der Collection ändern',
      'Collection löschen',
      'Collection umbenennen',
    ])
    expect(rows(collections)[0]).toEqual(['Einträge lesen und kopieren', 'Erlaubt', 'Erlaubt', 'Erlaubt'])
    expect(view.get('nav [aria-current=page]').text()).toBe('Rollen und Rechte')
  })
})
