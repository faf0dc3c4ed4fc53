// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils'
import { createPinia, setActivePinia } from 'pinia'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { createMemoryHistory, createRouter } from 'vue-router'
import { ApiError } from '@/core/api/apiError'
import { i18n } from '@/i18n/i18n'
import { strengthGate, submitTwiceWhileChecking } from './testing'
import { useToastStore } from '@/kit'
import { CryptoError } from '@/vault/crypto/cryptoError'
import RecoverView from '../RecoverView.vue'

const session = vi.hoisted(() => ({ recover: vi.fn() }))
vi.mock('@/core/session/sessionStore', () => ({ useSessionStore: () => session }))
// The strength estimate has its own tests; here it answers from a gate the tests control.
vi.mock('@/vault/health/passwordStrength', async () => ({ passwordStrength: (await import('./testing')).strengthGate.passwordStrength, preloadPasswordStrength: () => undefined }))

const WORDS = 'legal winner thank year wave sausage worth useful legal winner thank yellow'
const PASSWORD = 'Elefant Tresor Sommer Wiese'

async function mountRecover() {
  const router = createRouter({
    history: createMemoryHistory(),
    routes: ['/wiederherstellen', '/alle', '/anmelden'].map((path) => ({ path, component: { template: '<div />' } })),
  })
  await router.push('/wiederherstellen')
  const view = mount(RecoverView, { attachTo: document.body, global: { plugins: [router, i18n] } })
  return { view, router }
}

type View = Awaited<ReturnType<typeof mountRecover>>['view']

interface FormValues {
  email?: string
  words?: string
  password?: string
  repeat?: string
}

async function fill(view: View, { email = 'Ada@Example.org', words = WORDS, password = PASSWORD, repeat = password }: FormValues = {}) {
  await view.get('input[data-testid=recover-email]').setValue(email)
  const first = view.get('[data-testid=recovery-word-1]')
  await first.trigger('paste', { clipboardData: { getData: () => words } })
  const [newPassword, newRepeat] = view.findAll('input[type=password]')
  await newPassword!.setValue(password)
  await newRepeat!.setValue(repeat)
}

async function submit(view: View) {
  await view.get('form').trigger('submit')
  await flushPromises()
}

const wordsAlert = (view: View) => view.find('[role=group] [role=alert]')
const formError = (view: View) => view.find('[data-testid=form-error]')

beforeEach(() => {
  i18n.global.locale.value = 'de'
  setActivePinia(createPinia())
  session.recover.mockReset()
  strengthGate.reset()
})

describe('recovery screen', () => {
  it('recovers with the 12 words and the new password, tells so and opens the library', async () => {
    session.recover.mockResolvedValue(undefined)
    const { view, router } = await mountRecover()
    await fill(view)
    await submit(view)
    expect(session.recover).toHaveBeenCalledWith('Ada@Example.org', WORDS, PASSWORD)
    expect(useToastStore().toasts.map((toast) => [toast.variant, toast.message])).toEqual([
      ['success', 'Zugang wiederhergestellt. Dein Wiederherstellungsschlüssel bleibt gültig.'],
    ])
    expect(router.currentRoute.value.path).toBe('/alle')
    view.unmount()
  })

  it.each([
    ['eleven words', { words: WORDS.split(' ').slice(0, 11).join(' ') }, 'Bitte gib alle 12 Wörter ein.', null],
    ['an empty address', { email: '  ' }, null, 'Bitte gib deine E-Mail-Adresse ein.'],
    ['an address without domain', { email: 'ada@example' }, null, 'Bitte gib eine gültige E-Mail-Adresse ein.'],
    ['different repetitions', { repeat: `${PASSWORD}!` }, null, null],
  ])('sends nothing with %s', async (_, values, wordsMessage, emailMessage) => {
    const { view } = await mountRecover()
    await fill(view, values)
    await submit(view)
    expect(session.recover).not.toHaveBeenCalled()
    expect(wordsAlert(view).exists() ? wordsAlert(view).text() : null).toBe(wordsMessage)
    const emailAlert = view.find('[data-testid=recover-email]').element.closest('.field')!.querySelector('[role=alert]')
    expect(emailAlert?.textContent ?? null).toBe(emailMessage)
    view.unmount()
  })

  it.each([
    ['words that are no key', new CryptoError('invalid_mnemonic'), 'Der Wiederherstellungsschlüssel ist ungültig. Prüfe die 12 Wörter.', null],
    ['a key the server refuses', new ApiError({ code: 'invalid_recovery_key', status: 400, message: 'x' }), null, 'Mit diesem Wiederherstellungsschlüssel lässt sich das Konto nicht öffnen.'],
    ['no connection', new ApiError({ code: 'network_error', status: 0, message: 'x' }), null, 'Keine Verbindung zum Server.'],
  ])('shows %s where it belongs and stays', async (_, failure, wordsMessage, formMessage) => {
    session.recover.mockRejectedValue(failure)
    const { view, router } = await mountRecover()
    await fill(view)
    await submit(view)
    expect(wordsAlert(view).exists() ? wordsAlert(view).text() : null).toBe(wordsMessage)
    expect(formError(view).exists() ? formError(view).text() : null).toBe(formMessage)
    expect(router.currentRoute.value.path).toBe('/wiederherstellen')
    view.unmount()
  })

  it('starts one recovery when submitted again while the password is still being checked', async () => {
    session.recover.mockResolvedValue(undefined)
    const { view } = await mountRecover()
    await fill(view)
    await submitTwiceWhileChecking(view.get('form'))
    await flushPromises()
    expect(session.recover).toHaveBeenCalledOnce()
    view.unmount()
  })

  it('tells when the password cannot be checked, instead of doing nothing', async () => {
    const { view } = await mountRecover()
    await fill(view)
    strengthGate.failure = new Error('dictionary chunk failed to load')
    await submit(view)
    expect(formError(view).text()).toBe('Es ist ein Fehler aufgetreten. Bitte versuche es noch einmal.')
    expect(session.recover).not.toHaveBeenCalled()
    view.unmount()
  })
})
