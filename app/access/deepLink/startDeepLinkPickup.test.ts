// @vitest-environment happy-dom
import { flushPromises } from '@vue/test-utils'
import { createPinia } from 'pinia'
import { afterEach, describe, expect, it } from 'vitest'
import { createApp, h, ref } from 'vue'
import { createMemoryHistory, createRouter } from 'vue-router'
import { fakeShellIpc } from '@/core/platform/testing'
import { testI18n } from '@/kit/testing'
import { shellDeepLinkSource } from './deepLinkSource'
import { useDeepLinkStore } from './deepLinkStore'
import { startDeepLinkPickup } from './startDeepLinkPickup'

const TOKEN = 'AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-_abcde'
const SERVER = 'https://vault.example.test'

let unmount: () => void = () => {}
afterEach(() => {
  unmount()
  document.body.innerHTML = ''
})

/** The page's app with the pickup on a scripted shell whose slot holds `waiting` tokens, one per take. */
async function startPage(options: { waiting?: unknown[]; server?: string | null; take?: () => unknown } = {}) {
  const waiting = [...(options.waiting ?? [])]
  const shell = fakeShellIpc({ deep_link_take_invitation: options.take ?? (() => waiting.shift() ?? null) })
  const serverAddress = ref<string | null>(options.server === undefined ? SERVER : options.server)
  const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:any(.*)*', component: { render: () => h('main') } }] })
  const pinia = createPinia()
  const app = createApp({ render: () => h('div') }).use(pinia).use(testI18n()).use(router)
  const root = document.createElement('div')
  root.id = 'app'
  document.body.append(root)
  await startDeepLinkPickup({ app, source: shellDeepLinkSource(shell.ipc), serverAddress })
  app.mount(root)
  unmount = () => app.unmount()
  await router.isReady()
  await flushPromises()
  const deliver = async (token: unknown) => {
    waiting.push(token)
    shell.emit('einladung-link', null)
    await flushPromises()
  }
  return { shell, router, serverAddress, deliver, deepLink: useDeepLinkStore(pinia) }
}

const dialog = () => document.querySelector('[role=dialog]')
const button = (testId: string) => document.querySelector<HTMLButtonElement>(`[data-testid=${testId}]`)!
const settle = async () => {
  await new Promise((resolve) => setTimeout(resolve))
  await flushPromises()
}

describe('invitation links from the shell', () => {
  it('asks about a link that started the program, in its own element after the page', async () => {
    const { shell } = await startPage({ waiting: [TOKEN] })
    expect(shell.calls.map((call) => call.command)).toEqual(['deep_link_take_invitation'])
    expect(document.querySelector('body > #app ~ #deeplink-host')).not.toBeNull()
    expect(document.querySelector('#app [role=dialog]')).toBeNull()
    expect(dialog()?.textContent).toContain('Einladung öffnen?')
    expect(dialog()?.textContent).toContain('Es wird erst etwas angenommen, wenn du dort ausdrücklich bestätigst.')
  })

  it.each([
    ['42 characters', TOKEN.slice(1)],
    ['44 characters', `${TOKEN}a`],
    ['a plus sign', `${TOKEN.slice(1)}+`],
    ['a slash', `${TOKEN.slice(1)}/`],
    ['an equals sign', `${TOKEN.slice(1)}=`],
    ['no text', 42],
    ['nothing', null],
  ])('ignores a token with %s', async (_case, token) => {
    const { deepLink } = await startPage({ waiting: [token] })
    expect([deepLink.hasPending, dialog()]).toEqual([false, null])
  })

  it('keeps a link that came before the first connection and asks right after it', async () => {
    const { serverAddress } = await startPage({ waiting: [TOKEN], server: null })
    expect(dialog()).toBeNull()
    serverAddress.value = SERVER
    await flushPromises()
    expect(dialog()).not.toBeNull()
  })

  it('takes the token announced by the event, and ignores a failed take', async () => {
    let failing = true
    const { deliver, deepLink } = await startPage({ take: () => (failing ? Promise.reject('poisoned') : TOKEN) })
    expect(deepLink.hasPending).toBe(false)
    failing = false
    await deliver(null)
    expect(dialog()).not.toBeNull()
  })

  it('opens the invitation screen with the percent-encoded token and forgets it', async () => {
    const { router, deepLink } = await startPage({ waiting: [TOKEN] })
    button('deeplink-open').click()
    await flushPromises()
    expect(router.currentRoute.value.fullPath).toBe(`/einladung/${TOKEN}`)
    expect([deepLink.hasPending, dialog()]).toEqual([false, null])
    expect(deepLink.takeRoute()).toBeNull()
  })

  it.each([
    ['the cancel button', () => button('deeplink-cancel').click()],
    ['the close button', () => document.querySelector<HTMLButtonElement>('.dialog__close')!.click()],
    ['Escape', () => window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }))],
  ])('cancelling with %s forgets the link for good', async (_how, cancel) => {
    const { router, serverAddress, deepLink } = await startPage({ waiting: [TOKEN] })
    await settle()
    cancel()
    await flushPromises()
    expect([deepLink.hasPending, dialog()]).toEqual([false, null])
    serverAddress.value = 'https://other.example.test'
    await flushPromises()
    expect(dialog()).toBeNull()
    expect(router.currentRoute.value.path).toBe('/')
  })

  it('keeps the keyboard in the question when the screen behind it takes the focus', async () => {
    await startPage({ waiting: [TOKEN] })
    await settle()
    const field = document.createElement('input')
    document.getElementById('app')!.append(field)
    field.focus()
    expect(document.activeElement).toBe(button('deeplink-open'))
  })

  it('stays open on a click beside it', async () => {
    await startPage({ waiting: [TOKEN] })
    await settle()
    document.querySelector('.dialog-backdrop')!.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }))
    await flushPromises()
    expect(dialog()).not.toBeNull()
  })

  it('offers only the latest of two links that arrive before the answer', async () => {
    const other = 'z'.repeat(43)
    const { deliver, router } = await startPage({ waiting: [TOKEN] })
    await deliver(other)
    button('deeplink-open').click()
    await flushPromises()
    expect(router.currentRoute.value.path).toBe(`/einladung/${other}`)
  })
})
