// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils'
import { createPinia, setActivePinia } from 'pinia'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { defineComponent, type Component } from 'vue'
import { useVersionStore } from '@/core/version/versionStore'
import { i18n } from '@/i18n/i18n'
import { useAppErrorStore } from '@/kit/appErrorStore'
import AppShell from './AppShell.vue'
import { collection, fakeHealth, fakeSession, fakeVault, frameRouter, ME, member, type FakeVault } from './frame/frameTestBed'
import { focusSidebarNavigation } from './frame/sidebarFocus'
import { useUiStore } from './frame/uiStore'
import { useShortcutOverviewStore } from './shortcuts/shortcutOverviewStore'

const current = vi.hoisted(() => ({ vault: null as unknown, session: null as unknown, health: null as unknown }))
vi.mock('@/vault/store/vaultStore', () => ({ useVaultStore: () => current.vault }))
vi.mock('@/core/session/sessionStore', () => ({ useSessionStore: () => current.session }))
vi.mock('@/vault/health/healthStore', () => ({ useHealthStore: () => current.health }))

let vault: FakeVault
let health: ReturnType<typeof fakeHealth>

async function mountShell(path = '/alle', extra: Array<{ path: string; component: Component }> = []) {
  const router = frameRouter(AppShell, extra)
  await router.push(path)
  const errors: unknown[] = []
  const wrapper = mount({ template: '<RouterView />' }, { attachTo: document.body, global: { plugins: [router, i18n], config: { errorHandler: (error) => void errors.push(error) } } })
  await flushPromises()
  mounted.push(wrapper)
  return { wrapper, router, errors }
}

function press(init: KeyboardEventInit, target: EventTarget = document.activeElement ?? document.body) {
  const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init })
  target.dispatchEvent(event)
  return event
}

const navItem = (key: string) => document.querySelector<HTMLElement>(`[data-nav-key="${key}"]`)!
const tabStops = () => [...document.querySelectorAll<HTMLElement>('[data-nav-key]')].filter((item) => item.tabIndex === 0).map((item) => item.dataset.navKey)
const searchInput = () => document.querySelector<HTMLInputElement>('input[type=search]')!
async function typeSearch(text: string) {
  searchInput().value = text
  searchInput().dispatchEvent(new Event('input'))
  await flushPromises()
}

let mounted: Array<{ unmount(): void }> = []
beforeEach(() => {
  i18n.global.locale.value = 'de'
  setActivePinia(createPinia())
  vi.spyOn(navigator, 'platform', 'get').mockReturnValue('Win32')
  vault = fakeVault([
    collection('c-private', { name: 'Privat', isPersonal: true }),
    collection('c-work', { name: 'Arbeit', members: [member(ME, 'owner'), member('bob', 'editor')] }),
    collection('c-pending', { kind: 'pending', members: [member(ME, 'editor', 'pending'), member('bob', 'owner')] }),
    collection('c-broken', { kind: 'damaged' }),
  ])
  vault.counts.all = 10000
  vault.counts.favorites = 3
  health = fakeHealth()
  current.vault = vault
  current.session = fakeSession()
  current.health = health
})
afterEach(() => {
  for (const wrapper of mounted) wrapper.unmount()
  mounted = []
  document.body.innerHTML = ''
})

describe('sidebar', () => {
  it('lists the areas with counts in the interface language and every collection by its state', async () => {
    await mountShell()
    expect(navItem('all').textContent).toContain('10.000')
    const rows = [...document.querySelectorAll('[data-nav-key^="c:"]')].map((row) => [row.textContent?.trim(), row.querySelector('[role=img]')?.getAttribute('aria-label')])
    expect(rows).toEqual([
      ['Privat', 'Privat'],
      ['Arbeit', 'Geteilt'],
      ['Neue geteilte Collection', 'Geteilt'],
      ['Collection nicht lesbar', 'Privat'],
    ])
    const menus = [...document.querySelectorAll('[data-collection-menu]')].map((button) => button.getAttribute('aria-label'))
    expect(menus).toEqual(['Aktionen für Privat', 'Aktionen für Arbeit'])
    i18n.global.locale.value = 'en'
    await flushPromises()
    expect(navItem('all').textContent).toContain('10,000')
  })

  it('shows the settings entry only on a settings page', async () => {
    const { router } = await mountShell()
    expect(document.querySelector('[data-nav-key=settings]')).toBeNull()
    await router.push('/einstellungen/konto')
    await flushPromises()
    expect(navItem('settings').getAttribute('aria-current')).toBe('page')
  })

  it('offers a new collection only while changes can reach the server', async () => {
    await mountShell()
    const button = () => [...document.querySelectorAll<HTMLButtonElement>('.sidebar-nav__new')][0]!
    expect(button().disabled).toBe(false)
    vault.online = false
    await flushPromises()
    expect(button().disabled).toBe(true)
    vault.online = true
    useVersionStore().markUpdateRequired(null)
    await flushPromises()
    expect(button().disabled).toBe(true)
  })

  it.each([
    [92, 'good'],
    [80, 'good'],
    [79, 'mid'],
    [50, 'mid'],
    [49, 'low'],
  ])('tones the security teaser by the score (%i → %s)', async (score, tone) => {
    health.report = { total: 10, score, weak: [1, 2], reusedCount: 4 }
    await mountShell()
    const teaser = document.querySelector('[data-testid=security-teaser]')!
    expect(teaser.classList.contains(`teaser--${tone}`)).toBe(true)
    expect(teaser.textContent).toContain('2 schwach · 4 mehrfach verwendet')
    expect(teaser.querySelector('[role=progressbar]')!.getAttribute('aria-valuenow')).toBe(String(score))
  })

  it('says what the teaser waits for without a report', async () => {
    health.computing = true
    await mountShell()
    expect(document.querySelector('[data-testid=security-teaser]')!.textContent).toContain('Wird geprüft …')
    health.computing = false
    health.report = { total: 0, score: null, weak: [], reusedCount: 0 }
    await flushPromises()
    expect(document.querySelector('[data-testid=security-teaser]')!.textContent).toContain('Noch keine Passwörter')
  })
})

describe('search box', () => {
  it('opens the search when typing, stays for spaces, and returns to the collection when emptied', async () => {
    const { router } = await mountShell('/collection/c-work')
    useUiStore().setLibraryScope({ kind: 'collection', id: 'c-work' })
    await typeSearch('   ')
    expect(router.currentRoute.value.name).toBe('collection')
    await typeSearch('  bank')
    expect(router.currentRoute.value.name).toBe('search')
    await typeSearch('   ')
    expect(router.currentRoute.value.name).toBe('search')
    await typeSearch('')
    expect(router.currentRoute.value.fullPath).toBe('/collection/c-work')
  })

  it('clears with Escape and lets go of the focus; the clear button replaces the shortcut hint', async () => {
    await mountShell()
    expect(document.querySelector('.sidebar-search__shortcut')!.textContent).toBe('Strg+F')
    searchInput().focus()
    await typeSearch('bank')
    expect(document.querySelector('.sidebar-search__shortcut')).toBeNull()
    expect(document.querySelector('[aria-label="Suche zurücksetzen"]')).not.toBeNull()
    press({ key: 'Escape' }, searchInput())
    await flushPromises()
    expect(useUiStore().searchQuery).toBe('')
    expect(document.activeElement).not.toBe(searchInput())
  })
})

describe('frame shortcuts', () => {
  // The page runs as in a browser here, where the collection shortcut is Alt plus the digit.
  it('goes to the n-th collection, and does nothing past the last one', async () => {
    const { router } = await mountShell()
    press({ key: '2', code: 'Digit2', altKey: true })
    await flushPromises()
    expect(router.currentRoute.value.fullPath).toBe('/collection/c-work')
    const beyond = press({ key: '5', code: 'Digit5', altKey: true })
    await flushPromises()
    expect(router.currentRoute.value.fullPath).toBe('/collection/c-work')
    expect(beyond.defaultPrevented).toBe(true)
    press({ key: '0', code: 'Digit0', ctrlKey: true })
    await flushPromises()
    expect(router.currentRoute.value.name).toBe('all')
  })

  it('does nothing for the first collection without any collection', async () => {
    vault.collections = []
    const { router } = await mountShell('/favoriten')
    press({ key: '1', code: 'Digit1', altKey: true })
    await flushPromises()
    expect(router.currentRoute.value.name).toBe('favorites')
  })

  it('focuses the search box with its text selected, opens settings and toggles the overview', async () => {
    const { router } = await mountShell()
    await typeSearch('bank')
    press({ key: 'f', code: 'KeyF', ctrlKey: true }, document.body)
    expect(document.activeElement).toBe(searchInput())
    expect([searchInput().selectionStart, searchInput().selectionEnd]).toEqual([0, 4])
    press({ key: '/', code: 'Slash', ctrlKey: true }, document.body)
    expect(useShortcutOverviewStore().open).toBe(true)
    press({ key: '/', code: 'Digit7', ctrlKey: true, shiftKey: true }, document.body)
    expect(useShortcutOverviewStore().open).toBe(false)
    press({ key: ',', code: 'Comma', ctrlKey: true }, document.body)
    await flushPromises()
    expect(router.currentRoute.value.fullPath).toBe('/einstellungen/konto')
  })

  it('leaves the lock shortcut to the lock listener', async () => {
    await mountShell()
    expect(press({ key: 'l', code: 'KeyL', altKey: true }, document.body).defaultPrevented).toBe(false)
  })
})

describe('roving focus in the navigation', () => {
  it('keeps one tab stop, on the current list, and moves with the arrow keys', async () => {
    await mountShell('/collection/c-work')
    expect(tabStops()).toEqual(['c:c-work'])
    navItem('c:c-work').focus()
    press({ key: 'ArrowDown' })
    expect(document.activeElement).toBe(navItem('c:c-pending'))
    press({ key: 'End' })
    expect(document.activeElement).toBe(navItem('c:c-broken'))
    press({ key: 'ArrowDown' })
    expect(document.activeElement).toBe(navItem('c:c-broken'))
    press({ key: 'Home' })
    expect(document.activeElement).toBe(navItem('all'))
    press({ key: 'ArrowUp' })
    expect(document.activeElement).toBe(navItem('all'))
    press({ key: 'ArrowDown', shiftKey: true })
    expect(document.activeElement).toBe(navItem('all'))
    expect(tabStops()).toEqual(['c:c-work'])
    expect(focusSidebarNavigation()).toBe(true)
    expect(document.activeElement).toBe(navItem('c:c-work'))
  })

  it('steps from a collection row to its menu button and back', async () => {
    await mountShell()
    navItem('c:c-work').focus()
    press({ key: 'ArrowRight' })
    const menuButton = document.activeElement as HTMLElement
    expect(menuButton.getAttribute('aria-label')).toBe('Aktionen für Arbeit')
    expect(menuButton.tabIndex).toBe(-1)
    press({ key: 'ArrowLeft' })
    expect(document.activeElement).toBe(navItem('c:c-work'))
  })

  it('puts the last focused item in the tab order where no item is current', async () => {
    const { router } = await mountShell('/suche')
    expect(tabStops()).toEqual(['all'])
    navItem('favorites').focus()
    await flushPromises()
    expect(tabStops()).toEqual(['favorites'])
    await router.push('/alle')
    await flushPromises()
    expect(tabStops()).toEqual(['all'])
  })
})

describe('rendering errors', () => {
  it('reports an error of a screen to the error bar and keeps it from going further', async () => {
    const Broken = defineComponent({
      name: 'BrokenScreen',
      setup: () => () => {
        throw new Error('boom')
      },
    })
    const { router, errors } = await mountShell('/alle', [{ path: 'kaputt', component: Broken }])
    vi.spyOn(console, 'error').mockImplementation(() => {})
    await router.push('/kaputt')
    await flushPromises()
    expect(useAppErrorStore().failed).toBe(true)
    expect(useAppErrorStore().where).toContain('BrokenScreen')
    expect(errors).toEqual([])
    expect(document.querySelector('.sidebar')).not.toBeNull()
  })
})
