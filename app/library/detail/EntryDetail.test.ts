// @vitest-environment happy-dom
import { flushPromises, type VueWrapper } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { setPlatformBridge } from '@/core/platform/bridge'
import { createWebBridge } from '@/core/platform/webBridge'
import { useVersionStore } from '@/core/version/versionStore'
import { i18n } from '@/i18n/i18n'
import { useUiStore } from '@/library/frame/uiStore'
import { useShareDialogStore } from '@/library/share/shareDialogStore'
import { detailDevice } from './testing/detailTestBed'

const mounted: VueWrapper[] = []
function keep<T extends VueWrapper>(view: T): T {
  mounted.push(view)
  return view
}

// A real vault store, a real strength estimator and real crypto: slow on a busy machine, never stuck.
vi.setConfig({ testTimeout: 30_000 })

beforeEach(() => {
  i18n.global.locale.value = 'de'
  localStorage.clear()
  setPlatformBridge(createWebBridge(() => null))
})
afterEach(() => {
  for (const view of mounted.splice(0)) view.unmount()
  setPlatformBridge(null)
})

const links = (view: VueWrapper) => view.findAll('a').map((link) => link.attributes('href'))
const texts = (view: VueWrapper, selector: string) => view.findAll(selector).map((node) => node.text())

async function openMenu(view: VueWrapper): Promise<string[]> {
  await view.get('button[aria-label="Weitere Aktionen"]').trigger('click')
  await flushPromises()
  return [...document.body.querySelectorAll('[role=menu] > *')].map((node) =>
    node.getAttribute('role') === 'separator' ? '—' : [...node.children].map((part) => part.textContent?.trim()).filter(Boolean).join(' ') + (node.getAttribute('aria-disabled') ? ' (aus)' : ''),
  )
}

describe('entry detail: what the user may do', () => {
  it.each([
    ['an editor online', 'team', null, { edit: true, line: false, favorite: true, menu: ['Weitergeben Strg+Umschalt+S', 'Verschieben', 'Duplizieren', '—', 'Löschen Strg+⌫'] }],
    ['a reader', 'reading', null, { edit: false, line: true, favorite: true, menu: ['Weitergeben Strg+Umschalt+S', 'Duplizieren'] }],
    ['an editor offline', 'team', 'offline', { edit: false, line: false, favorite: false, menu: ['Weitergeben Strg+Umschalt+S', 'Duplizieren (aus)'] }],
    ['an editor while an update is required', 'team', 'readOnly', { edit: false, line: false, favorite: true, menu: ['Weitergeben Strg+Umschalt+S', 'Duplizieren (aus)'] }],
  ] as const)('%s', async (_, collection, situation, expected) => {
    const device = await detailDevice()
    const [id] = await device.addEntries({ collection, draft: { username: 'ada', password: 'pw', urls: [] } })
    if (situation === 'offline') await device.goOffline()
    if (situation === 'readOnly') useVersionStore(device.pinia).markUpdateRequired(null)
    const view = keep(await device.mountDetail(id!))
    await flushPromises()

    const editLinks = links(view).filter((href) => href?.startsWith('/eintrag/'))
    expect(editLinks).toEqual(expected.edit ? [`/eintrag/${id}/bearbeiten`, `/eintrag/${id}/bearbeiten?generator=1`, `/eintrag/${id}/bearbeiten?note=1`] : [])
    expect(view.text().includes('Du kannst diesen Eintrag nur lesen.')).toBe(expected.line)
    expect(view.get('button[aria-label="Als Favorit markieren"]').attributes('disabled') === undefined).toBe(expected.favorite)
    expect(await openMenu(view)).toEqual(expected.menu)
  })

  it('shows a damaged entry with its box and, for a writer only, a menu with delete alone', async () => {
    const device = await detailDevice()
    const [own, reading] = await device.addEntries({ damaged: true }, { collection: 'reading', damaged: true })
    const view = keep(await device.mountDetail(own!))
    expect(view.get('h2').text()).toBe('Beschädigt')
    expect(view.text()).toContain('Eintrag beschädigt')
    expect(view.text()).toContain('Dieser Eintrag konnte nicht entschlüsselt werden.')
    expect(view.find('button[aria-label="Als Favorit markieren"]').exists()).toBe(false)
    expect(await openMenu(view)).toEqual(['Löschen Strg+⌫'])

    const readerView = keep(await device.mountDetail(reading!))
    expect(readerView.find('button[aria-label="Weitere Aktionen"]').exists()).toBe(false)
  })

  it('shows nothing of an entry of a type it does not know, and offers no edit', async () => {
    const device = await detailDevice()
    const [id] = await device.addEntries({ draft: { title: 'Geldbörse', password: 'geheim', notes: 'Notiz' }, stored: { type: 'wallet' } })
    const view = keep(await device.mountDetail(id!))
    expect(view.get('h2').text()).toBe('Geldbörse')
    expect(view.text()).toContain('Nicht unterstützt')
    expect(view.text()).not.toContain('Notiz')
    expect(links(view)).toEqual([])
    expect(await openMenu(view)).toEqual(['Löschen Strg+⌫'])
  })
})

describe('entry detail: content', () => {
  it('links web addresses only, without their scheme, opening without opener or referrer', async () => {
    const device = await detailDevice()
    const [id] = await device.addEntries({ stored: { urls: ['https://bank.example/login', 'bank.example', 'javascript:alert(1)'] } })
    const view = keep(await device.mountDetail(id!))
    const anchors = view.findAll('a[target]')
    expect(anchors.map((a) => [a.attributes('href'), a.attributes('target'), a.attributes('rel'), a.text()])).toEqual([
      ['https://bank.example/login', '_blank', 'noopener noreferrer', 'bank.example/login'],
    ])
    expect(texts(view, '[role=group]').filter((text) => text.startsWith('Website'))).toEqual([
      'Website 1bank.example/login',
      'Website 2bank.example',
      'Website 3javascript:alert(1)',
    ])
    expect(view.findAll('button[aria-label="Website öffnen"]')).toHaveLength(1)
  })

  it('masks the password until revealed and rates it', async () => {
    const device = await detailDevice()
    const [id] = await device.addEntries({ draft: { password: 'k7#Lq!vR2$xw9Zp€' } })
    const view = keep(await device.mountDetail(id!))
    const reveal = view.get('button[aria-label="Passwort anzeigen"]')
    expect([view.get('[data-testid=password-value]').text(), reveal.attributes('aria-pressed')]).toEqual(['•'.repeat(16), 'false'])
    await reveal.trigger('click')
    expect(view.get('[data-testid=password-value]').text()).toBe('k7#Lq!vR2$xw9Zp€')
    expect(view.get('button[aria-label="Passwort verbergen"]').attributes('aria-pressed')).toBe('true')
    await expect.poll(() => view.text(), { timeout: 10_000 }).toContain('Starkes Passwort, 16 Zeichen')
    expect(view.text()).toContain('Sehr stark')
  })

  it('lists the security checks and the password history with its own reveal per row', async () => {
    const device = await detailDevice()
    const long = new Date(Date.now() - 200 * 86_400_000).toISOString()
    const [id] = await device.addEntries({
      draft: { password: 'sommer2024' },
      stored: {
        password_changed_at: long,
        password_history: [
          { password: 'frühling', changed_at: '2026-03-05T10:00:00.000Z' },
          { password: 'winter', changed_at: '2025-12-24T10:00:00.000Z' },
        ],
      },
    })
    const view = keep(await device.mountDetail(id!, 2))
    expect(view.text()).toContain('Wird in 2 weiteren Einträgen verwendet')
    expect(view.get('[data-testid=password-age]').text()).toBe('Seit 200 Tagen unverändert')
    expect(view.get('[data-testid=password-age]').classes()).toContain('security-checks__item--warning')

    await view.get('.password-history button[aria-expanded=false]').trigger('click')
    expect(texts(view, '[data-testid=history-password]')).toEqual(['•'.repeat(12), '•'.repeat(12)])
    expect(view.text()).toContain('Passwortverlauf · 2 Versionen')
    expect(view.text()).toContain('5.3.26')
    await view.get('button[aria-label="Früheres Passwort vom 24.12.25 anzeigen"]').trigger('click')
    expect(texts(view, '[data-testid=history-password]')).toEqual(['•'.repeat(12), 'winter'])
  })

  it('shows with whom a shared collection is shared and opens its share dialog', async () => {
    const device = await detailDevice()
    const [shared, own] = await device.addEntries({ collection: 'team' }, {})
    const view = keep(await device.mountDetail(shared!))
    const button = view.get('button.shared-with')
    expect(button.text()).toContain('3 Personen')
    expect(button.text()).toContain('2 bearbeitet · 1 lesen')
    await button.trigger('click')
    expect(useShareDialogStore(device.pinia).collectionId).toBe(device.collections.team.id)

    const ownView = keep(await device.mountDetail(own!))
    expect(ownView.text()).toContain('Nur du siehst diesen Eintrag.')
  })

  it('shows a note formatted, with HTML as its source text and never as markup, and says when a note is empty', async () => {
    const device = await detailDevice()
    const [note, empty] = await device.addEntries(
      { draft: { type: 'note', title: 'Rezept', notes: '# Zutaten\n<b>Mehl</b>\nZucker' } },
      { draft: { type: 'note', title: 'Leer' } },
    )
    const view = keep(await device.mountDetail(note!))
    // The formatted view and its parser load on first use, which takes a while the first time.
    await expect.poll(() => view.find('[data-testid=note-view] h1').exists(), { timeout: 15_000 }).toBe(true)
    const shown = view.get('[data-testid=note-view]')
    expect([shown.get('h1').text(), shown.get('p').text(), shown.find('b').exists()]).toEqual(['Zutaten', '<b>Mehl</b> Zucker', false])
    expect(view.text()).not.toContain('Zugangsdaten')
    expect(links(view)).toEqual([`/eintrag/${note}/bearbeiten`, `/eintrag/${note}/bearbeiten?note=1`])

    const emptyView = keep(await device.mountDetail(empty!))
    expect(emptyView.text()).toContain('Diese Notiz ist leer.')
  })

  it('folds tags after three and starts a tag search from a chip', async () => {
    const device = await detailDevice()
    const [id] = await device.addEntries({ draft: { tags: ['arbeit', 'bank', 'familie', 'steuer', 'zuhause'] } })
    const view = keep(await device.mountDetail(id!))
    const chips = () => texts(view, '.tag-chips button')
    expect(chips()).toEqual(['#arbeit', '#bank', '#familie', '+2'])
    await view.get('.tag-chips button[aria-expanded=false]').trigger('click')
    expect(chips()).toEqual(['#arbeit', '#bank', '#familie', '#steuer', '#zuhause', 'Weniger'])

    await view.get('button[aria-label="Nach Tag steuer suchen"]').trigger('click')
    await flushPromises()
    expect([useUiStore(device.pinia).searchQuery, device.router.currentRoute.value.name]).toEqual(['#steuer', 'search'])
  })
})
