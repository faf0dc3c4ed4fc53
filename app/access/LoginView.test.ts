// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils'
import { createPinia, setActivePinia } from 'pinia'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { reactive } from 'vue'
import { createMemoryHistory, createRouter } from 'vue-router'
import { ApiError } from '@/core/api/apiError'
import { i18n } from '@/i18n/i18n'
import LoginView from './LoginView.vue'

const current = vi.hoisted(() => ({ session: null as unknown }))
vi.mock('@/core/session/sessionStore', () => ({ useSessionStore: () => current.session }))

type Login = (email: string, password: string, deviceName: string | undefined, signal: AbortSignal) => Promise<void>

function fakeSession(facts: { signOutReason?: string | null; signOutServerUnreached?: boolean } = {}) {
  const session = reactive({
    signOutReason: facts.signOutReason ?? null,
    signOutServerUnreached: facts.signOutServerUnreached ?? false,
    login: vi.fn<Login>(async () => undefined),
  })
  current.session = session
  return session
}

/** A login that waits until the test settles it. */
function pendingLogin(session: ReturnType<typeof fakeSession>) {
  const control = { resolve: () => {}, reject: (_error: unknown) => {}, signal: null as AbortSignal | null }
  session.login.mockImplementation(
    (_email, _password, _device, signal) =>
      new Promise<void>((resolve, reject) => {
        Object.assign(control, { resolve, reject, signal })
      }),
  )
  return control
}

async function mountLogin(query = '') {
  const router = createRouter({
    history: createMemoryHistory(),
    routes: ['/anmelden', '/alle', '/collection/:id', '/wiederherstellen', '/einladung'].map((path) => ({ path, component: { template: '<div />' } })),
  })
  await router.push(`/anmelden${query}`)
  const view = mount(LoginView, { attachTo: document.body, global: { plugins: [router, i18n] } })
  return { view, router }
}

type View = Awaited<ReturnType<typeof mountLogin>>['view']

const emailInput = (view: View) => view.get<HTMLInputElement>('input[name=email]')
const passwordInput = (view: View) => view.get<HTMLInputElement>('input[name=password]')
const alerts = (view: View) => view.findAll('[role=alert]').map((alert) => alert.text())
const submitButton = (view: View) => view.get('button[type=submit]')

async function signIn(view: View, email = 'ada@example.org', password = 'richtig lang') {
  await emailInput(view).setValue(email)
  await passwordInput(view).setValue(password)
  await view.get('form').trigger('submit')
  await flushPromises()
}

beforeEach(() => {
  i18n.global.locale.value = 'de'
  setActivePinia(createPinia())
  document.body.innerHTML = ''
})
afterEach(() => vi.useRealTimers())

describe('sign-in screen', () => {
  it.each([
    ['a server that was not reached, whatever the reason', { signOutReason: 'expired', signOutServerUnreached: true }, 'Du bist auf diesem Gerät abgemeldet, aber der Server war nicht erreichbar.'],
    ['an expired session', { signOutReason: 'expired' }, 'Deine Sitzung ist abgelaufen. Bitte melde dich neu an.'],
    ['a sign-out in another window', { signOutReason: 'remote' }, 'Dieses Gerät wurde abgemeldet. Bitte melde dich neu an.'],
    ['a deleted account', { signOutReason: 'deleted' }, 'Dieses Konto wurde gelöscht.'],
    ['a manual sign-out', { signOutReason: 'manual' }, null],
    ['a fresh start', {}, null],
  ])('tells why the last session ended: %s', async (_case, facts, notice) => {
    fakeSession(facts)
    const { view } = await mountLogin()
    const shown = view.find('[data-testid=sign-out-notice]')
    if (notice === null) expect(shown.exists()).toBe(false)
    else expect(shown.text()).toContain(notice)
  })

  it('shows the screen with the e-mail field focused and the links', async () => {
    fakeSession()
    const { view } = await mountLogin()
    expect(view.get('h1').text()).toBe('Anmelden')
    expect(document.activeElement).toBe(emailInput(view).element)
    expect([emailInput(view).attributes('autocomplete'), passwordInput(view).attributes('autocomplete')]).toEqual(['username', 'current-password'])
    const links = view.findAll('a').map((link) => [link.text(), link.attributes('href')])
    expect(links).toEqual([
      ['Vergessen?', '/wiederherstellen'],
      ['Einladung annehmen', '/einladung'],
    ])
  })

  it.each([
    ['both fields empty', '', '', ['Bitte gib deine E-Mail-Adresse ein.', 'Bitte gib dein Masterpasswort ein.']],
    ['an address of blanks', '   ', 'richtig lang', ['Bitte gib deine E-Mail-Adresse ein.']],
    ['no password', 'ada@example.org', '', ['Bitte gib dein Masterpasswort ein.']],
  ])('sends nothing with %s', async (_case, email, password, messages) => {
    const session = fakeSession()
    const { view } = await mountLogin()
    await signIn(view, email, password)
    expect(alerts(view)).toEqual(messages)
    expect(session.login).not.toHaveBeenCalled()
  })

  it('does not check the format of the address and ignores submissions while an attempt runs', async () => {
    const session = fakeSession()
    const attempt = pendingLogin(session)
    const { view } = await mountLogin()
    await signIn(view, 'kein-at-zeichen', 'richtig lang')
    expect(submitButton(view).text()).toBe('Schlüssel werden berechnet …')
    expect(submitButton(view).attributes('aria-busy')).toBe('true')
    await view.get('form').trigger('submit')
    expect(session.login).toHaveBeenCalledTimes(1)
    expect(session.login.mock.calls[0]!.slice(0, 2)).toEqual(['kein-at-zeichen', 'richtig lang'])
    attempt.resolve()
    await flushPromises()
  })

  it.each([
    ['no return target', '', '/alle'],
    ['a page of the library', '?weiter=%2Fcollection%2Fabc', '/collection/abc'],
    ['another origin', '?weiter=%2F%2Fevil.example', '/alle'],
    ['the lock screen', '?weiter=%2Fgesperrt', '/alle'],
  ])('goes on after a successful sign-in: %s', async (_case, query, target) => {
    fakeSession()
    const { view, router } = await mountLogin(query)
    await signIn(view)
    expect(router.currentRoute.value.fullPath).toBe(target)
    expect(passwordInput(view).element.value).toBe('')
  })

  it.each([
    ['wrong credentials', new ApiError({ code: 'invalid_credentials', status: 401, message: 'x' }), 'E-Mail oder Masterpasswort stimmen nicht.'],
    ['no server', new ApiError({ code: 'network_error', status: 0, message: 'x' }), 'Keine Verbindung zum Server.'],
  ])('shows %s at the cleared and focused password field', async (_case, failure, message) => {
    const session = fakeSession()
    session.login.mockRejectedValue(failure)
    const { view, router } = await mountLogin()
    await signIn(view)
    expect(alerts(view)).toEqual([message])
    expect(passwordInput(view).element.value).toBe('')
    expect(document.activeElement).toBe(passwordInput(view).element)
    expect(router.currentRoute.value.path).toBe('/anmelden')
    // The message follows the language.
    i18n.global.locale.value = 'en'
    await flushPromises()
    expect(alerts(view)).toHaveLength(1)
    expect(alerts(view)[0]).not.toBe(message)
  })

  it('offers to cancel a slow sign-in after 15 s; a cancelled sign-in shows nothing and leaves the form usable', async () => {
    vi.useFakeTimers()
    const session = fakeSession()
    const attempt = pendingLogin(session)
    const { view } = await mountLogin()
    await signIn(view)
    await vi.advanceTimersByTimeAsync(14_999)
    expect(view.find('.slow-hint').exists()).toBe(false)
    await vi.advanceTimersByTimeAsync(1)
    expect(view.get('.slow-hint').text()).toContain('Das dauert länger als gewöhnlich.')

    await view.get('.slow-hint button').trigger('click')
    await flushPromises()
    expect(attempt.signal?.aborted).toBe(true)
    expect(view.find('.slow-hint').exists()).toBe(false)
    expect(submitButton(view).text()).toBe('Anmelden')
    expect(passwordInput(view).element.disabled).toBe(false)

    // The aborted attempt fails later; the screen stays quiet.
    attempt.reject(new DOMException('Abgebrochen', 'AbortError'))
    await flushPromises()
    expect(alerts(view)).toEqual([])
    expect(submitButton(view).text()).toBe('Anmelden')
  })
})
