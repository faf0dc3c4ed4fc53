// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils'
import { createPinia, setActivePinia } from 'pinia'
import { afterEach, describe, expect, it } from 'vitest'
import { defineComponent, h } from 'vue'
import { apiClient } from '@/core/api/sharedClient'
import { fakeFetch, type FakeAnswer } from '@/core/api/testing/fakeFetch'
import { setPlatformBridge } from '@/core/platform/bridge'
import { createDesktopBridge } from '@/core/platform/desktopBridge'
import { fakeShellIpc, rejectWith } from '@/core/platform/testing'
import { createWebBridge } from '@/core/platform/webBridge'
import { useAppUpdaterStore } from '@/core/updater/appUpdaterStore'
import { useVersionStore } from '@/core/version/versionStore'
import { i18n } from '@/i18n/i18n'
import AboutTab from './AboutTab.vue'

const meta = (latest = '2.0.1', extra: object = {}): FakeAnswer => ({
  body: { server_version: '2.3.0', api_version: '1', release_notes_url: 'https://notes.example/2.0.1', clients: { web: { latest_version: latest, min_version: '1.0.0' }, desktop: { latest_version: latest, min_version: '1.0.0' } }, ...extra },
})

let unmount: () => void = () => undefined
afterEach(() => {
  unmount()
  setPlatformBridge(null)
  apiClient.setFetch(null)
})

let dialogOpened = 0
const FakeChangeServer = defineComponent({
  setup(_props, { expose }) {
    expose({ open: () => dialogOpened++ })
    return () => h('div', { 'data-testid': 'fake-change-server' })
  },
})

async function mountTab(platform: 'web' | 'desktop', answers: (FakeAnswer | Error)[], shell: Parameters<typeof fakeShellIpc>[0] = {}) {
  const pinia = createPinia()
  setActivePinia(pinia)
  const ipc = fakeShellIpc(shell)
  setPlatformBridge(platform === 'desktop' ? createDesktopBridge(ipc.ipc) : createWebBridge())
  const transport = fakeFetch(...answers)
  apiClient.setFetch(transport.fetch)
  const version = useVersionStore()
  version.setUpdateActions({ platform })
  await version.check()
  const view = mount(AboutTab, { attachTo: document.body, props: { changeServerDialog: FakeChangeServer }, global: { plugins: [pinia, i18n] } })
  unmount = () => view.unmount()
  await flushPromises()
  return { view, transport, ipc, version, updater: useAppUpdaterStore() }
}

const text = (view: Awaited<ReturnType<typeof mountTab>>['view'], id: string) => view.find(`[data-testid=${id}]`).text()

describe('the about tab', () => {
  it('on the web shows the versions, checks only the server and has no server change or updater', async () => {
    const { view, transport } = await mountTab('web', [meta(), { status: 503, body: { error: { code: 'unavailable' } } }])
    expect(text(view, 'about-app-version')).toMatch(/^App-Version\s*2\.0\.1 \(Build 13\. Okt\.? 2026\)$/)
    expect(text(view, 'about-platform')).toBe('PlattformWeb')
    expect(text(view, 'about-server')).toBe(`Server2.3.0 · ${location.host}`)
    expect(text(view, 'about-api')).toBe('Schnittstelle1')
    expect(text(view, 'about-version-line')).toBe('Du verwendest die neueste Version.')
    expect(view.find('[data-testid=about-change-server]').exists()).toBe(false)
    expect(view.find('[data-testid=fake-change-server]').exists()).toBe(false)

    await view.get('[data-testid=about-check]').trigger('click')
    await flushPromises()
    expect(transport.requests.length).toBe(2)
    expect(text(view, 'about-version-line')).toBe('Die Suche nach Updates ist fehlgeschlagen.')
    expect(view.get('[data-testid=about-version-line]').attributes('data-tone')).toBe('danger')
    expect(view.find('[data-testid=about-updater-line]').exists()).toBe(false)
  })

  it('on the desktop answers "unconfigured" only after a check on this tab, then opens the server change', async () => {
    const { view, ipc } = await mountTab('desktop', [meta('2.2.0')], { update_check: () => ({ state: 'unconfigured' }) })
    await useAppUpdaterStore().check({ silent: true })
    await flushPromises()
    expect(text(view, 'about-version-line')).toBe('Version 2.2.0 ist verfügbar.')
    expect(view.find('[data-testid=about-updater-line]').exists()).toBe(false)

    await view.get('[data-testid=about-check]').trigger('click')
    await flushPromises()
    expect(ipc.calls.filter((call) => call.command === 'update_check').length).toBe(2)
    expect(text(view, 'about-updater-line')).toBe('In diesem Build ist kein Update-Server eingerichtet.')

    const before = dialogOpened
    await view.get('[data-testid=about-change-server]').trigger('click')
    expect(dialogOpened).toBe(before + 1)
  })

  it('on the desktop shows an updater error and an available update without a check, and installs', async () => {
    const { view, ipc, updater } = await mountTab('desktop', [meta()], { update_check: rejectWith('check_failed') })
    await updater.check()
    await flushPromises()
    expect(text(view, 'about-updater-line')).toBe('Die Update-Prüfung ist fehlgeschlagen (Fehlercode: check_failed).')

    ipc.calls.length = 0
    setPlatformBridge(createDesktopBridge(fakeShellIpc({ update_check: () => ({ state: 'available', info: { version: '2.4.0', notes: null, date: null } }), update_install: () => new Promise(() => {}) }).ipc))
    await updater.check()
    await flushPromises()
    expect(text(view, 'about-updater-line')).toBe('Neue App-Version 2.4.0 verfügbar.')
    await view.get('[data-testid=about-install]').trigger('click')
    await flushPromises()
    expect(updater.status).toBe('installing')
    expect(text(view, 'about-updater-line')).toBe('Update wird installiert …')
  })

  it.each([
    ['an https address', 'https://notes.example/2.0.1', 'https://notes.example/2.0.1'],
    ['a script address', 'javascript:alert(1)', null],
    ['no address', null, null],
  ])('links the release notes for %s only when http(s)', async (_name, url, href) => {
    const { view } = await mountTab('web', [meta('2.0.1', { release_notes_url: url })])
    const link = view.find('[data-testid=about-release-notes]')
    expect(link.exists() ? [link.attributes('href'), link.attributes('rel'), link.attributes('target')] : null).toEqual(
      href ? [href, 'noopener noreferrer', '_blank'] : null,
    )
    expect(view.find('[data-testid=about-no-release-notes]').exists()).toBe(href === null)
  })

  it('keeps at most one of licences and privacy open and lists the components by licence', async () => {
    const { view } = await mountTab('web', [meta()])
    const [licences, privacy] = view.findAll('.expandable__toggle')
    await licences!.trigger('click')
    const list = text(view, 'about-licenses')
    expect(list).toMatch(/ISC.*lucide/s)
    expect(list).toMatch(/LGPL-3\.0-only.*Qt/s)
    await privacy!.trigger('click')
    expect([view.find('[data-testid=about-licenses]').exists(), view.find('[data-testid=about-privacy]').exists()]).toEqual([false, true])
    await privacy!.trigger('click')
    expect(view.find('[data-testid=about-privacy]').exists()).toBe(false)
  })
})
