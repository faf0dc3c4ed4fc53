// @vitest-environment happy-dom
import 'fake-indexeddb/auto'
import { flushPromises, mount } from '@vue/test-utils'
import { createPinia, setActivePinia } from 'pinia'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { h, nextTick } from 'vue'
import { createMemoryHistory, createRouter } from 'vue-router'
import { currentServerAddress, setCurrentServerAddress } from '@/core/api/serverAddress'
import { setPlatformBridge } from '@/core/platform/bridge'
import { rejectWith } from '@/core/platform/testing'
import { useSessionStore } from '@/core/session/sessionStore'
import { useVersionStore } from '@/core/version/versionStore'
import { useToastStore } from '@/kit'
import { testI18n } from '@/kit/testing'
import ChangeServerDialog from './ChangeServerDialog.vue'
import { connectableDesktop, noServer } from './testing'

const OLD = 'https://old.example.test'
const NEW = 'https://new.example.test'

beforeEach(() => setCurrentServerAddress(OLD))
afterEach(() => {
  setPlatformBridge(null)
  setCurrentServerAddress(null)
  vi.unstubAllGlobals()
  document.body.innerHTML = ''
})

async function openDialog() {
  const pinia = createPinia()
  setActivePinia(pinia)
  const steps: string[] = []
  const router = createRouter({
    history: createMemoryHistory(),
    routes: [{ path: '/:any(.*)*', component: { render: () => h('p') } }],
  })
  await router.push('/einstellungen/ueber')
  const session = useSessionStore()
  const dialog = mount(ChangeServerDialog, { attachTo: document.body, global: { plugins: [pinia, router, testI18n()] } })
  const signOut = vi.spyOn(session, 'signOut').mockImplementation(async (...args) => {
    steps.push(`signOut ${JSON.stringify(args)} open=${dialog.vm.isOpen}`)
    return true
  })
  vi.spyOn(useVersionStore(), 'check').mockImplementation(async () => {
    steps.push(`check ${currentServerAddress.value}`)
    return 'current'
  })
  vi.spyOn(useToastStore(), 'success').mockImplementation((message) => {
    steps.push(`toast ${message}`)
    return 1
  })
  vi.spyOn(router, 'replace').mockImplementation(async (to) => {
    steps.push(`replace ${String(to)}`)
  })
  dialog.vm.open()
  await flushPromises()
  return { dialog, steps, signOut }
}

const field = () => document.querySelector<HTMLInputElement>('[role=dialog] input')!
const button = (text: string) => [...document.querySelectorAll<HTMLButtonElement>('[role=dialog] button')].find((b) => b.textContent?.trim() === text)!

async function submit(address: string) {
  field().value = address
  field().dispatchEvent(new Event('input'))
  button('Abmelden und ändern').click()
  await flushPromises()
}

describe('change of server', () => {
  it('shows the current address, the warning and the two buttons', async () => {
    connectableDesktop()
    await openDialog()
    expect(document.querySelector('[role=dialog] h2')?.textContent).toBe('Server ändern')
    expect(field().value).toBe(OLD)
    expect(document.querySelector('[data-testid=change-server-warning]')?.textContent).toContain('Du wirst auf diesem Gerät abgemeldet')
    expect([button('Abbrechen'), button('Abmelden und ändern')].every(Boolean)).toBe(true)
  })

  it.each([
    ['the cancel button', () => button('Abbrechen').click()],
    ['Escape', () => window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }))],
  ])('closing with %s leaves session, address and shell untouched', async (_how, close) => {
    const { shell } = connectableDesktop()
    const { dialog, signOut } = await openDialog()
    await new Promise((resolve) => setTimeout(resolve))
    close()
    await nextTick()
    expect(dialog.vm.isOpen).toBe(false)
    expect(document.querySelector('[role=dialog]')).toBeNull()
    expect(signOut).not.toHaveBeenCalled()
    expect(shell.calls).toEqual([])
    expect(currentServerAddress.value).toBe(OLD)
  })

  it('after storing the new address closes, signs out locally, checks, announces and goes to sign-in, in that order', async () => {
    connectableDesktop()
    const { steps } = await openDialog()
    await submit(NEW)
    expect(steps).toEqual([
      'signOut ["manual",{"remote":false}] open=false',
      `check ${NEW}`,
      'toast Server geändert. Bitte melde dich neu an.',
      'replace /anmelden',
    ])
  })

  it.each([
    ['a refused address', () => connectableDesktop({ validate_server_url: rejectWith('path_not_allowed') }), 'ohne Pfad'],
    ['no server answering', () => connectableDesktop({}, noServer), 'antwortet kein Coffermaster-Server'],
    ['a failure to store', () => connectableDesktop({ set_server_url: rejectWith('io: read-only file system') }), 'nicht gespeichert'],
  ])('with %s stays open with the message and changes nothing', async (_case, arrange, message) => {
    arrange()
    const { dialog, steps } = await openDialog()
    await submit(`${NEW}/pfad`)
    expect(dialog.vm.isOpen).toBe(true)
    expect(document.querySelector('[role=dialog] [role=alert]')?.textContent).toContain(message)
    expect(steps).toEqual([])
    expect(currentServerAddress.value).toBe(OLD)
  })

  it('cannot be cancelled while the address is being checked', async () => {
    connectableDesktop({}, () => new Promise<Response>(() => {}))
    const { dialog } = await openDialog()
    await submit(NEW)
    expect(button('Abbrechen').disabled).toBe(true)
    dialog.vm.close()
    expect(dialog.vm.isOpen).toBe(true)
  })
})
