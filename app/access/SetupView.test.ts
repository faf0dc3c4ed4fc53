// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils'
import { createPinia, setActivePinia } from 'pinia'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { createMemoryHistory, createRouter } from 'vue-router'
import { ApiError } from '@/core/api/apiError'
import type { PendingAccount } from '@/core/session/pendingAccount'
import { i18n } from '@/i18n/i18n'
import SetupView from './SetupView.vue'

const strong = 'Elefant Tresor Sommer Wiese'

function fakePending(words: string[]) {
  return { words, mnemonic: words.join(' '), discard: vi.fn(), submit: vi.fn<() => Promise<void>>().mockResolvedValue() } satisfies PendingAccount
}

const session = vi.hoisted(() => ({
  server: 'tresor.example:8787',
  prepareSetup: vi.fn(),
  markSetupCompleted: vi.fn(),
}))
vi.mock('@/core/session/sessionStore', () => ({ useSessionStore: () => session }))

let prepared: ReturnType<typeof fakePending>[] = []

async function mountSetup() {
  const router = createRouter({
    history: createMemoryHistory(),
    routes: ['/einrichtung', '/alle', '/anmelden'].map((path) => ({ path, component: { template: '<p />' } })),
  })
  await router.push('/einrichtung')
  const view = mount(SetupView, { global: { plugins: [router, i18n] }, attachTo: document.body })
  return { view, router }
}

async function fillAccount(view: Awaited<ReturnType<typeof mountSetup>>['view'], values: { name?: string; email?: string; password?: string; repeat?: string } = {}) {
  await view.get('[data-testid=setup-name]').setValue(values.name ?? 'Anna Beispiel')
  await view.get('[data-testid=setup-email]').setValue(values.email ?? 'Anna@Example.org ')
  await view.get('[data-testid=master-password]').setValue(values.password ?? strong)
  await view.get('[data-testid=master-password-repeat]').setValue(values.repeat ?? values.password ?? strong)
}

async function continueToStep2(view: Awaited<ReturnType<typeof mountSetup>>['view']) {
  await view.get('form').trigger('submit')
  await vi.waitFor(() => expect(view.find('[data-testid=recovery-words]').exists()).toBe(true), { timeout: 10_000 })
}

const fieldError = (view: Awaited<ReturnType<typeof mountSetup>>['view'], testId: string) =>
  view.get(`[data-testid=${testId}]`).element.closest('.field')!.querySelector('[role=alert]')?.textContent ?? null

beforeEach(() => {
  i18n.global.locale.value = 'de'
  setActivePinia(createPinia())
  document.body.innerHTML = ''
  prepared = []
  session.prepareSetup.mockReset().mockImplementation(async () => {
    const pending = fakePending(Array.from({ length: 12 }, (_, i) => `wort${prepared.length}x${i}`))
    prepared.push(pending)
    return pending
  })
  session.markSetupCompleted.mockReset()
})

describe('setup, step 1', () => {
  it.each([
    ['an empty name', { name: '  ' }, 'Bitte gib einen Namen mit 1 bis 100 Zeichen ein.', null],
    ['a name of 101 characters', { name: 'x'.repeat(101) }, 'Bitte gib einen Namen mit 1 bis 100 Zeichen ein.', null],
    ['no e-mail', { email: ' ' }, null, 'Bitte gib deine E-Mail-Adresse ein.'],
    ['an e-mail without a dot after the "@"', { email: 'anna@example' }, null, 'Bitte gib eine gültige E-Mail-Adresse ein.'],
    ['a short password', { password: 'kurz' }, null, null],
    ['a different repetition', { repeat: strong + '!' }, null, null],
  ])('refuses %s and creates no keys', async (_case, values, nameMessage, emailMessage) => {
    const { view } = await mountSetup()
    await fillAccount(view, values)
    expect(fieldError(view, 'setup-name')).toBeNull()
    // Once the meter shows, the estimator is loaded and the check at submission answers at once.
    await vi.waitFor(() => expect(view.find('.meter').exists()).toBe(true), { timeout: 10_000 })
    await view.get('form').trigger('submit')
    await flushPromises()
    expect(view.text()).toContain('Schritt 1 von 2')
    expect([fieldError(view, 'setup-name'), fieldError(view, 'setup-email')]).toEqual([nameMessage, emailMessage])
    expect(session.prepareSetup).not.toHaveBeenCalled()
  }, 15_000)

  it.each([
    ['', 'first.second_third@x.org', 'First Second Third'],
    ['Anna', 'first.second_third@x.org', 'Anna'],
    ['', 'first.second_third@x', ''],
  ])('with name %j, leaving the e-mail %j sets the name to %j', async (name, email, expected) => {
    const { view } = await mountSetup()
    await view.get('[data-testid=setup-name]').setValue(name)
    const emailField = view.get('[data-testid=setup-email]')
    await emailField.setValue(email)
    await emailField.trigger('blur')
    expect((view.get('[data-testid=setup-name]').element as HTMLInputElement).value).toBe(expected)
  })

  it('creates the keys with the trimmed values and shows the twelve words', async () => {
    const { view } = await mountSetup()
    expect(document.activeElement).toBe(view.get('[data-testid=setup-name]').element)
    await fillAccount(view, { name: ' Anna Beispiel ' })
    await continueToStep2(view)
    expect(session.prepareSetup).toHaveBeenCalledWith({ name: 'Anna Beispiel', email: 'Anna@Example.org', password: strong })
    expect(view.findAll('.words__word').map((word) => word.text())).toEqual(prepared[0]!.words)
    expect(view.text()).toContain('Schritt 2 von 2')
  }, 15_000)
})

describe('setup, step 2', () => {
  it('going back discards the keys and keeps the entries; continuing again makes new words', async () => {
    const { view } = await mountSetup()
    await fillAccount(view)
    await continueToStep2(view)
    await view.get('[data-testid=recovery-confirm]').setValue(true)
    await view.get('[data-testid=recovery-back]').trigger('click')
    expect(prepared[0]!.discard).toHaveBeenCalled()
    expect((view.get('[data-testid=setup-email]').element as HTMLInputElement).value).toBe('Anna@Example.org')
    await continueToStep2(view)
    expect(view.findAll('.words__word')[0]!.text()).toBe('wort1x0')
    expect(view.get('[data-testid=recovery-finish]').attributes('disabled')).toBeDefined()
  }, 15_000)

  it('finishes into the vault', async () => {
    const { view, router } = await mountSetup()
    await fillAccount(view)
    await continueToStep2(view)
    await view.get('[data-testid=recovery-confirm]').setValue(true)
    await view.get('[data-testid=recovery-finish]').trigger('click')
    await flushPromises()
    expect([prepared[0]!.submit.mock.calls.length, session.markSetupCompleted.mock.calls.length, router.currentRoute.value.path]).toEqual([1, 1, '/alle'])
  }, 15_000)

  it('leads to sign-in when someone else completed the setup meanwhile', async () => {
    const { view, router } = await mountSetup()
    await fillAccount(view)
    await continueToStep2(view)
    prepared[0]!.submit.mockRejectedValueOnce(new ApiError({ code: 'setup_already_completed', status: 409, message: '' }))
    await view.get('[data-testid=recovery-confirm]').setValue(true)
    await view.get('[data-testid=recovery-finish]').trigger('click')
    await flushPromises()
    expect([session.markSetupCompleted.mock.calls.length, router.currentRoute.value.path, prepared[0]!.discard.mock.calls.length]).toEqual([1, '/anmelden', 1])
  }, 15_000)

  it.each([
    ['email_taken', {}, 'Zu dieser E-Mail gibt es schon ein Konto.', null],
    ['validation_failed', { fields: { email: 'invalid' } }, 'Bitte prüfe deine Eingaben.', 'Bitte prüfe die E-Mail-Adresse.'],
  ])('%s returns to step 1 with the server\'s messages', async (code, details, message, emailMessage) => {
    const { view } = await mountSetup()
    await fillAccount(view)
    await continueToStep2(view)
    prepared[0]!.submit.mockRejectedValueOnce(new ApiError({ code, status: code === 'email_taken' ? 409 : 400, message: '', details }))
    await view.get('[data-testid=recovery-confirm]').setValue(true)
    await view.get('[data-testid=recovery-finish]').trigger('click')
    await flushPromises()
    expect(view.text()).toContain('Schritt 1 von 2')
    expect(prepared[0]!.discard).toHaveBeenCalled()
    expect([view.get('[data-testid=form-error]').text(), fieldError(view, 'setup-email')]).toEqual([message, emailMessage])
  }, 15_000)

  it('stays with the same words after a failed connection and retries with them', async () => {
    const { view, router } = await mountSetup()
    await fillAccount(view)
    await continueToStep2(view)
    prepared[0]!.submit.mockRejectedValueOnce(new ApiError({ code: 'network_error', status: 0, message: '' }))
    await view.get('[data-testid=recovery-confirm]').setValue(true)
    await view.get('[data-testid=recovery-finish]').trigger('click')
    await flushPromises()
    expect(view.get('[data-testid=form-error]').text()).toBe('Keine Verbindung zum Server.')
    expect(view.findAll('.words__word')[0]!.text()).toBe('wort0x0')
    await view.get('[data-testid=recovery-finish]').trigger('click')
    await flushPromises()
    expect([prepared[0]!.submit.mock.calls.length, prepared[0]!.discard.mock.calls.length, router.currentRoute.value.path]).toEqual([2, 0, '/alle'])
  }, 15_000)

  it('discards the pending account when the screen is left', async () => {
    const { view } = await mountSetup()
    await fillAccount(view)
    await continueToStep2(view)
    view.unmount()
    expect(prepared[0]!.discard).toHaveBeenCalled()
  }, 15_000)
})
