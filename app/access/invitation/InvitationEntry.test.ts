// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils'
import { createPinia, setActivePinia } from 'pinia'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { createMemoryHistory, createRouter } from 'vue-router'
import { ApiError } from '@/core/api/apiError'
import { i18n } from '@/i18n/i18n'
import InvitationEntry from './InvitationEntry.vue'

const session = vi.hoisted(() => ({ requestInvitationCode: vi.fn(), verifyInvitationCode: vi.fn() }))
vi.mock('@/core/session/sessionStore', () => ({ useSessionStore: () => session }))

const TOKEN = 'Q3xV_9-kLm2pZr8TnYw4bHc6dJf1gKs5aEo7uIq0XyA'

async function mountEntry() {
  const router = createRouter({
    history: createMemoryHistory(),
    routes: [
      { path: '/einladung/:token?', component: { template: '<div />' } },
      { path: '/anmelden', component: { template: '<div />' } },
    ],
  })
  await router.push('/einladung')
  const view = mount(InvitationEntry, { global: { plugins: [router, i18n] } })
  return { view, router }
}

type View = Awaited<ReturnType<typeof mountEntry>>['view']

const noteOf = (view: View, testId: string) => view.get(`[data-testid=${testId}]`).element.closest('.field')!.querySelector('[role=alert]')?.textContent ?? null

async function openEmailTab(view: View) {
  await view.findAll('[role=tab]')[1]!.trigger('click')
}

async function requestCodeFor(view: View, address: string) {
  await openEmailTab(view)
  await view.get('input[data-testid=invitation-email]').setValue(address)
  await view.get('[data-testid=invitation-request-code]').trigger('submit')
  await flushPromises()
}

beforeEach(() => {
  i18n.global.locale.value = 'de'
  setActivePinia(createPinia())
  session.requestInvitationCode.mockReset().mockResolvedValue(undefined)
  session.verifyInvitationCode.mockReset().mockResolvedValue(TOKEN)
})

describe('opening an invitation by link', () => {
  it.each([
    `https://vault.example/einladung/${TOKEN}`,
    `https://vault.example/einladung/#${TOKEN}`,
    `Mein Code: #${TOKEN}`,
    `  ${TOKEN} `,
  ])('%s leads to the invitation', async (pasted) => {
    const { view, router } = await mountEntry()
    await view.get('input[data-testid=invitation-link]').setValue(pasted)
    await view.get('form').trigger('submit')
    await flushPromises()
    expect(router.currentRoute.value.path).toBe(`/einladung/${TOKEN}`)
  })

  it('asks for the link when the field holds none, and a change of tab clears the message', async () => {
    const { view, router } = await mountEntry()
    await view.get('form').trigger('submit')
    expect(noteOf(view, 'invitation-link')).toBe('Bitte füge den Link oder Code aus der E-Mail ein.')
    expect(router.currentRoute.value.path).toBe('/einladung')
    await openEmailTab(view)
    await view.findAll('[role=tab]')[0]!.trigger('click')
    expect(noteOf(view, 'invitation-link')).toBeNull()
  })

  it.each([
    ['a pasted text without a link', 'x'.repeat(10_000)],
    ['a link with an over-long token', `https://vault.example/einladung/${'A'.repeat(257)}`],
  ])('refuses %s before any request', async (_label, pasted) => {
    const { view, router } = await mountEntry()
    await view.get('input[data-testid=invitation-link]').setValue(pasted)
    await view.get('form').trigger('submit')
    await flushPromises()
    expect(noteOf(view, 'invitation-link')).toBe('Das ist zu lang für einen Einladungslink. Füge nur den Link oder Code aus der Einladungsmail ein.')
    expect(router.currentRoute.value.path).toBe('/einladung')
  })
})

describe('opening an invitation with a code by e-mail', () => {
  it.each([
    ['', 'Bitte gib deine E-Mail-Adresse ein.'],
    ['ada@example', 'Bitte gib eine gültige E-Mail-Adresse ein.'],
  ])('refuses the address %j without a request', async (address, message) => {
    const { view } = await mountEntry()
    await requestCodeFor(view, address)
    expect(noteOf(view, 'invitation-email')).toBe(message)
    expect(session.requestInvitationCode).not.toHaveBeenCalled()
  })

  it('requests a code and says where it went without telling whether an invitation exists', async () => {
    const { view } = await mountEntry()
    await requestCodeFor(view, ' Ada@Example.org ')
    expect(session.requestInvitationCode).toHaveBeenCalledWith('Ada@Example.org')
    expect(view.get('[data-testid=invitation-code-sent]').text()).toBe(
      'Falls für Ada@Example.org eine offene Einladung existiert, haben wir einen 6-stelligen Code gesendet. Er gilt 15 Minuten.',
    )
    expect(view.get('input[data-testid=invitation-code]').attributes()).toMatchObject({ inputmode: 'numeric', autocomplete: 'one-time-code', maxlength: '7' })
  })

  it('shows a failed request at the address field', async () => {
    session.requestInvitationCode.mockRejectedValue(new ApiError({ code: 'network_error', status: 0, message: 'x' }))
    const { view } = await mountEntry()
    await requestCodeFor(view, 'ada@example.org')
    expect(noteOf(view, 'invitation-email')).toBe('Keine Verbindung zum Server.')
  })

  it.each(['123456', '123 456', '123-456'])('accepts the code %j as 123456 and opens the invitation', async (typed) => {
    const { view, router } = await mountEntry()
    await requestCodeFor(view, 'ada@example.org')
    await view.get('input[data-testid=invitation-code]').setValue(typed)
    await view.get('[data-testid=invitation-code-next]').trigger('submit')
    await flushPromises()
    expect(session.verifyInvitationCode).toHaveBeenCalledWith('ada@example.org', '123456')
    expect(router.currentRoute.value.path).toBe(`/einladung/${TOKEN}`)
  })

  it('refuses a code of five digits without a request', async () => {
    const { view } = await mountEntry()
    await requestCodeFor(view, 'ada@example.org')
    await view.get('input[data-testid=invitation-code]').setValue('12345')
    await view.get('[data-testid=invitation-code-next]').trigger('submit')
    expect(noteOf(view, 'invitation-code')).toBe('Bitte gib den 6-stelligen Code ein.')
    expect(session.verifyInvitationCode).not.toHaveBeenCalled()
  })

  it('shows a refused code at the code field', async () => {
    session.verifyInvitationCode.mockRejectedValue(new ApiError({ code: 'invitation_code_invalid', status: 400, message: 'x' }))
    const { view, router } = await mountEntry()
    await requestCodeFor(view, 'ada@example.org')
    await view.get('input[data-testid=invitation-code]').setValue('654321')
    await view.get('[data-testid=invitation-code-next]').trigger('submit')
    await flushPromises()
    expect(noteOf(view, 'invitation-code')).toBe('Der Code ist ungültig oder abgelaufen. Fordere bei Bedarf einen neuen Code an.')
    expect(router.currentRoute.value.path).toBe('/einladung')
  })

  it('requests a new code, then returns to another address with the code cleared', async () => {
    const { view } = await mountEntry()
    await requestCodeFor(view, 'ada@example.org')
    await view.get('input[data-testid=invitation-code]').setValue('1')
    await view.get('[data-testid=invitation-resend]').trigger('click')
    await flushPromises()
    expect(session.requestInvitationCode).toHaveBeenCalledTimes(2)
    expect(view.get('[data-testid=invitation-code-sent]').text()).toBe(
      'Falls eine Einladung existiert, haben wir einen neuen Code gesendet. Der vorherige Code gilt nicht mehr.',
    )
    expect(view.get<HTMLInputElement>('input[data-testid=invitation-code]').element.value).toBe('')
    await view.get('[data-testid=invitation-other-address]').trigger('click')
    expect(view.get<HTMLInputElement>('input[data-testid=invitation-email]').element.value).toBe('ada@example.org')
    expect(view.find('input[data-testid=invitation-code]').exists()).toBe(false)
  })
})
