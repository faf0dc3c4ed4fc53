// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils'
import { createPinia, setActivePinia } from 'pinia'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { createMemoryHistory, createRouter } from 'vue-router'
import { ApiError } from '@/core/api/apiError'
import type { InvitationInfo } from '@/core/api/endpoints/invitations'
import { i18n } from '@/i18n/i18n'
import { strengthGate, submitTwiceWhileChecking } from '@/access/recover/testing'
import InvitationView from '../InvitationView.vue'

const session = vi.hoisted(() => ({ server: 'tresor.example', loadInvitation: vi.fn(), prepareInvitation: vi.fn() }))
vi.mock('@/core/session/sessionStore', () => ({ useSessionStore: () => session }))
// The strength estimate has its own tests; here it answers from a gate the tests control.
vi.mock('@/vault/health/passwordStrength', async () => ({ passwordStrength: (await import('@/access/recover/testing')).strengthGate.passwordStrength, preloadPasswordStrength: () => undefined }))

const TOKEN = 'Q3xV_9-kLm2pZr8TnYw4bHc6dJf1gKs5aEo7uIq0XyA'
const PASSWORD = 'Elefant Tresor Sommer Wiese'
const WORDS = ['legal', 'winner', 'thank', 'year', 'wave', 'sausage', 'worth', 'useful', 'legal', 'winner', 'thank', 'yellow']
const KDF = { algorithm: 'argon2id13', opslimit: 1, memlimit: 8_388_608 } as const

function invitation(changes: Partial<InvitationInfo> = {}): InvitationInfo {
  return { email: 'ada.lovelace@example.org', name: ' Ada King ', inviter_name: 'Charles', kdf_defaults: KDF, ...changes }
}

function pendingAccount() {
  return { words: WORDS, mnemonic: WORDS.join(' '), discard: vi.fn(), submit: vi.fn().mockResolvedValue(undefined) }
}

async function mountInvitation(path = `/einladung/${TOKEN}`) {
  const router = createRouter({
    history: createMemoryHistory(),
    routes: [
      { path: '/einladung/:token?', component: InvitationView },
      { path: '/alle', component: { template: '<div />' } },
      { path: '/anmelden', component: { template: '<div />' } },
    ],
  })
  await router.push(path)
  const view = mount({ template: '<RouterView />' }, { global: { plugins: [router, i18n] } })
  await flushPromises()
  return { view, router }
}

type View = Awaited<ReturnType<typeof mountInvitation>>['view']

const brand = (view: View) => [view.get('.access__headline').text(), view.find('.access__text').text()]

async function continueToStep2(view: View, name?: string) {
  if (name !== undefined) await view.get('input[data-testid=invitation-name]').setValue(name)
  const [password, repeat] = view.findAll('input[type=password]')
  await password!.setValue(PASSWORD)
  await repeat!.setValue(PASSWORD)
  await view.get('form').trigger('submit')
  await flushPromises()
}

async function finish(view: View) {
  await view.get('[data-testid=recovery-confirm]').setValue(true)
  await view.get('[data-testid=recovery-finish]').trigger('click')
  await flushPromises()
}

beforeEach(() => {
  i18n.global.locale.value = 'de'
  setActivePinia(createPinia())
  session.loadInvitation.mockReset().mockResolvedValue(invitation())
  session.prepareInvitation.mockReset()
  strengthGate.reset()
})

describe('invitation with a token, step 1', () => {
  it('greets by the first name from the invitation, names the inviter and locks the address', async () => {
    const { view } = await mountInvitation()
    expect(session.loadInvitation).toHaveBeenCalledWith(TOKEN)
    expect(view.get('h1').text()).toBe('Hallo Ada')
    expect(view.text()).toContain('Charles hat dich zu Coffermaster eingeladen.')
    expect(brand(view)).toEqual(['Willkommen bei Coffermaster.', 'Charles hat dich eingeladen. Du wählst jetzt dein eigenes Masterpasswort. Nur damit lassen sich deine Einträge öffnen.'])
    expect(view.text()).toContain('Schritt 1 von 2')
    const email = view.get<HTMLInputElement>('input[data-testid=invitation-locked-email]')
    expect([email.element.value, email.element.disabled]).toEqual(['ada.lovelace@example.org', true])
    expect(view.get('svg[role=img]').attributes('aria-label')).toBe('Die E-Mail-Adresse der Einladung lässt sich nicht ändern.')
  })

  it.each([
    ['no name: the name from the address', invitation({ name: null, inviter_name: null }), 'Ada Lovelace', 'Hallo Ada', 'Du wurdest zu Coffermaster eingeladen.'],
    ['a blank name and inviter', invitation({ name: '  ', inviter_name: ' ' }), 'Ada Lovelace', 'Hallo Ada', 'Du wurdest zu Coffermaster eingeladen.'],
  ])('an invitation with %s', async (_, preview, name, greeting, intro) => {
    session.loadInvitation.mockResolvedValue(preview)
    const { view } = await mountInvitation()
    expect(view.get<HTMLInputElement>('input[data-testid=invitation-name]').element.value).toBe(name)
    expect(view.get('h1').text()).toBe(greeting)
    expect(view.text()).toContain(intro)
    expect(view.find('.access__text').text()).toBe('Du wählst jetzt dein eigenes Masterpasswort. Nur damit lassen sich deine Einträge öffnen.')
  })

  it('welcomes without a name while the field is empty and refuses to continue', async () => {
    const { view } = await mountInvitation()
    await continueToStep2(view, '   ')
    expect(view.get('h1').text()).toBe('Willkommen')
    expect(view.text()).toContain('Bitte gib einen Namen mit 1 bis 100 Zeichen ein.')
    expect(session.prepareInvitation).not.toHaveBeenCalled()
  })

  it.each([
    ['does not exist', new ApiError({ code: 'invitation_not_found', status: 404, message: 'x' }), 'Diese Einladung gibt es nicht.'],
    ['cannot be loaded for an unknown reason', new Error('boom'), 'Es ist ein Fehler aufgetreten. Bitte versuche es noch einmal.'],
  ])('shows the invalid panel when the invitation %s', async (_, failure, message) => {
    session.loadInvitation.mockRejectedValue(failure)
    const { view } = await mountInvitation()
    const panel = view.get('[data-testid=invitation-invalid]')
    expect(panel.get('h1').text()).toBe('Einladung nicht gültig')
    expect(panel.text()).toContain(message)
    expect(panel.get('a').attributes('href')).toBe('/anmelden')
  })

  it('takes an over-long token for no invitation without asking the server', async () => {
    const { view } = await mountInvitation(`/einladung/${'A'.repeat(5_000)}`)
    expect(session.loadInvitation).not.toHaveBeenCalled()
    expect(view.get('[data-testid=invitation-invalid]').text()).toContain('Diese Einladung gibt es nicht, ist abgelaufen oder wurde schon verwendet.')
  })
})

describe('invitation with a token, step 2', () => {
  it('builds the account with the trimmed name, shows its words and finishes in the library', async () => {
    const pending = pendingAccount()
    session.prepareInvitation.mockResolvedValue(pending)
    const { view, router } = await mountInvitation()
    await continueToStep2(view, '  Ada Byron ')
    expect(session.prepareInvitation).toHaveBeenCalledWith(TOKEN, { name: 'Ada Byron', password: PASSWORD })
    expect(view.findAll('[data-testid=recovery-words] li')).toHaveLength(12)
    expect(brand(view)[0]).toBe('Dein Notfallkit.')
    expect(view.get('.access').classes()).toContain('access--wide')
    expect(view.get('[data-testid=recovery-finish]').attributes('disabled')).toBeDefined()
    await finish(view)
    expect(pending.submit).toHaveBeenCalledOnce()
    expect(router.currentRoute.value.path).toBe('/alle')
  })

  it('goes back to step 1 with the values kept and the pending account discarded', async () => {
    const pending = pendingAccount()
    session.prepareInvitation.mockResolvedValue(pending)
    const { view } = await mountInvitation()
    await continueToStep2(view, 'Ada Byron')
    await view.get('[data-testid=recovery-back]').trigger('click')
    expect(pending.discard).toHaveBeenCalledOnce()
    expect(view.get<HTMLInputElement>('input[data-testid=invitation-name]').element.value).toBe('Ada Byron')
    expect(view.get<HTMLInputElement>('input[type=password]').element.value).toBe(PASSWORD)
  })

  it('discards the pending account when the screen is left', async () => {
    const pending = pendingAccount()
    session.prepareInvitation.mockResolvedValue(pending)
    const { view, router } = await mountInvitation()
    await continueToStep2(view)
    await router.push('/anmelden')
    await flushPromises()
    expect(pending.discard).toHaveBeenCalledOnce()
    view.unmount()
  })

  it.each([
    ['invitation_expired', 410, 'Diese Einladung ist abgelaufen. Bitte lass dir eine neue schicken.'],
    ['invitation_used', 410, 'Diese Einladung wurde schon verwendet.'],
    ['invitation_not_found', 404, 'Diese Einladung gibt es nicht.'],
  ])('turns %s at the end into the invalid panel with its message', async (code, status, message) => {
    const pending = pendingAccount()
    pending.submit.mockRejectedValue(new ApiError({ code, status, message: 'x' }))
    session.prepareInvitation.mockResolvedValue(pending)
    const { view } = await mountInvitation()
    await continueToStep2(view)
    await finish(view)
    expect(pending.discard).toHaveBeenCalledOnce()
    expect(view.get('[data-testid=invitation-invalid]').text()).toContain(message)
  })

  it('offers the sign-in when the address has an account meanwhile', async () => {
    const pending = pendingAccount()
    pending.submit.mockRejectedValue(new ApiError({ code: 'email_taken', status: 409, message: 'x' }))
    session.prepareInvitation.mockResolvedValue(pending)
    const { view } = await mountInvitation()
    await continueToStep2(view)
    await finish(view)
    expect(view.text()).toContain('Zu dieser E-Mail gibt es schon ein Konto.')
    expect(view.get('[data-testid=invitation-email-taken-login]').attributes('href')).toBe('/anmelden')
    expect(pending.discard).not.toHaveBeenCalled()
  })

  it('stays in step 2 after another failure, and finishing again sends the same account', async () => {
    const pending = pendingAccount()
    pending.submit.mockRejectedValueOnce(new ApiError({ code: 'network_error', status: 0, message: 'x' }))
    session.prepareInvitation.mockResolvedValue(pending)
    const { view, router } = await mountInvitation()
    await continueToStep2(view)
    await finish(view)
    expect(view.get('[role=alert]').text()).toBe('Keine Verbindung zum Server.')
    expect(view.find('[data-testid=invitation-email-taken-login]').exists()).toBe(false)
    await view.get('[data-testid=recovery-finish]').trigger('click')
    await flushPromises()
    expect([pending.submit.mock.calls.length, pending.discard.mock.calls.length, router.currentRoute.value.path]).toEqual([2, 0, '/alle'])
  })

  it('builds one account when continued again while the password is still being checked', async () => {
    session.prepareInvitation.mockResolvedValue(pendingAccount())
    const { view } = await mountInvitation()
    await continueToStep2(view)
    await view.get('[data-testid=recovery-back]').trigger('click')
    session.prepareInvitation.mockClear()
    await submitTwiceWhileChecking(view.get('form'))
    await flushPromises()
    expect(session.prepareInvitation).toHaveBeenCalledOnce()
  })

  it('starts over with another token: new preview, old pending account discarded', async () => {
    const pending = pendingAccount()
    session.prepareInvitation.mockResolvedValue(pending)
    const { view, router } = await mountInvitation()
    await continueToStep2(view)
    session.loadInvitation.mockResolvedValue(invitation({ name: 'Grace Hopper', inviter_name: null }))
    await router.push('/einladung/another-token')
    await flushPromises()
    expect(session.loadInvitation).toHaveBeenLastCalledWith('another-token')
    expect(pending.discard).toHaveBeenCalledOnce()
    expect(view.get('h1').text()).toBe('Hallo Grace')
  })

  it('shows a failed preparation in step 1', async () => {
    session.prepareInvitation.mockRejectedValue(new ApiError({ code: 'invitation_expired', status: 410, message: 'x' }))
    const { view } = await mountInvitation()
    await continueToStep2(view)
    expect(view.get('[data-testid=form-error]').text()).toBe('Diese Einladung ist abgelaufen. Bitte lass dir eine neue schicken.')
    expect(view.text()).toContain('Schritt 1 von 2')
  })
})
