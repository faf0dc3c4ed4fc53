// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils'
import { createPinia, setActivePinia } from 'pinia'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { reactive } from 'vue'
import { createMemoryHistory, createRouter } from 'vue-router'
import { setPlatformBridge } from '@/core/platform/bridge'
import { createDesktopBridge } from '@/core/platform/desktopBridge'
import { fakeShellIpc, rejectWith } from '@/core/platform/testing'
import { createWebBridge } from '@/core/platform/webBridge'
import { useSettingsStore } from '@/core/preferences/settingsStore'
import { i18n } from '@/i18n/i18n'
import { WrongPasswordError } from '@/vault/errors/appError'
import LockView from './LockView.vue'

const USER = '3f2c9a4e-7b1d-4c8e-9f0a-12ab34cd56ef'
const KEY = 'AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8'

const current = vi.hoisted(() => ({ session: null as unknown }))
vi.mock('@/core/session/sessionStore', () => ({ useSessionStore: () => current.session }))

function fakeSession(facts: { lockReason?: string | null; passwordAuthenticated?: boolean } = {}) {
  const session = reactive({
    email: 'ada@example.org',
    userId: USER,
    lockReason: facts.lockReason === undefined ? 'manuell' : facts.lockReason,
    passwordAuthenticated: facts.passwordAuthenticated ?? false,
    waitSeconds: 0,
    unlock: vi.fn(async (_password: string): Promise<void> => undefined),
    unlockWithKey: vi.fn(async (_key: string): Promise<void> => undefined),
    unlockWaitSeconds: () => session.waitSeconds,
    exportUnlockKey: () => KEY,
    signOut: vi.fn(async (_reason?: string): Promise<boolean> => true),
  })
  current.session = session
  return session
}

type ShellAnswers = Parameters<typeof fakeShellIpc>[0]

/** A desktop shell that holds an enrolled key for the user unless the answers say otherwise. */
function desktop(answers: ShellAnswers = {}) {
  const fake = fakeShellIpc({
    biometric_status: () => ({ availability: 'available', enrolled: true, bootTime: null }),
    biometric_unlock: () => KEY,
    ...answers,
  })
  setPlatformBridge(createDesktopBridge(fake.ipc))
  return { unlockRequests: () => fake.calls.filter((call) => call.command === 'biometric_unlock').length }
}

async function mountLock(query = '') {
  const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/gesperrt', component: { template: '<div />' } }] })
  await router.push(`/gesperrt${query}`)
  const view = mount(LockView, { attachTo: document.body, global: { plugins: [router, i18n] } })
  await flushPromises()
  return view
}

type View = Awaited<ReturnType<typeof mountLock>>

const field = (view: View) => view.get<HTMLInputElement>('input[type=password]')
const unlockButton = (view: View) => view.get<HTMLButtonElement>('button[aria-label=Entsperren]')
const reasonLine = (view: View) => view.get('[data-testid=lock-reason]').text()
const alerts = (view: View) => view.findAll('[role=alert]').map((alert) => alert.text())

async function typeAndSubmit(view: View, password = 'falsch') {
  await field(view).setValue(password)
  await view.get('form').trigger('submit')
  await flushPromises()
}

let mounted: View[] = []
beforeEach(() => {
  i18n.global.locale.value = 'de'
  localStorage.clear()
  setActivePinia(createPinia())
  setPlatformBridge(createWebBridge())
  vi.spyOn(document, 'hasFocus').mockReturnValue(true)
})
afterEach(() => {
  mounted.forEach((view) => view.unmount())
  mounted = []
  document.body.innerHTML = ''
  vi.useRealTimers()
})
const track = (view: View) => (mounted.push(view), view)

describe('lock screen', () => {
  it('shows a card that is a modal dialog over a hidden skeleton, with the account and a focused field', async () => {
    fakeSession()
    const view = track(await mountLock())
    const card = view.get('[role=dialog]')
    expect(card.attributes('aria-modal')).toBe('true')
    expect(view.get(`#${card.attributes('aria-labelledby')}`).text()).toBe('Coffermaster ist gesperrt')
    expect(card.text()).toContain('Angemeldet als ada@example.org')
    expect(view.get('.skeleton').attributes('aria-hidden')).toBe('true')
    expect(document.activeElement).toBe(field(view).element)
    expect([field(view).attributes('autocomplete'), field(view).attributes('placeholder')]).toEqual(['current-password', 'Masterpasswort'])
    expect(view.find('[aria-label="Passwort anzeigen"]').exists()).toBe(false)
  })

  it.each([
    ['a page started locked', '', null, 15, 'Gesperrt mit Alt+L, Daten aus dem Speicher gelöscht'],
    ['the shortcut', '', 'manuell', 15, 'Gesperrt mit Alt+L, Daten aus dem Speicher gelöscht'],
    ['the idle timer', '', 'inaktiv', 5, 'Automatisch gesperrt nach 5 Min.'],
    ['the idle timer with no time set any more', '', 'inaktiv', null, 'Automatisch gesperrt'],
    ['the address, before the session', '?grund=inaktiv', 'manuell', 15, 'Automatisch gesperrt nach 15 Min.'],
    ['the address naming another reason', '?grund=manuell', 'inaktiv', 15, 'Gesperrt mit Alt+L, Daten aus dem Speicher gelöscht'],
  ])('names the lock reason: %s', async (_case, query, lockReason, minutes, line) => {
    fakeSession({ lockReason })
    useSettingsStore().setAutoLockMinutes(minutes)
    const view = track(await mountLock(query))
    expect(reasonLine(view)).toBe(line)
  })

  it('names the desktop shortcut in the current language', async () => {
    desktop()
    fakeSession()
    const view = track(await mountLock())
    expect(reasonLine(view)).toBe('Gesperrt mit Strg+L, Daten aus dem Speicher gelöscht')
    i18n.global.locale.value = 'en'
    await flushPromises()
    expect(reasonLine(view)).toBe('Locked with Ctrl+L, data cleared from memory')
  })

  it('enables the button only with a password; a wrong one shows the message at the cleared, focused field', async () => {
    const session = fakeSession()
    session.unlock.mockRejectedValue(new WrongPasswordError())
    const view = track(await mountLock())
    expect(unlockButton(view).element.disabled).toBe(true)
    await field(view).setValue('falsch')
    expect(unlockButton(view).element.disabled).toBe(false)
    await typeAndSubmit(view)
    expect(session.unlock).toHaveBeenCalledWith('falsch')
    expect(alerts(view)).toEqual(['Das Masterpasswort ist falsch.'])
    expect(field(view).element.value).toBe('')
    expect(document.activeElement).toBe(field(view).element)
  })

  it('disables the field while the attempt runs and clears it on success', async () => {
    const session = fakeSession()
    let finish = () => {}
    session.unlock.mockImplementation(() => new Promise<void>((resolve) => (finish = resolve)))
    const view = track(await mountLock())
    await typeAndSubmit(view, 'richtig')
    expect([field(view).element.disabled, unlockButton(view).element.disabled]).toEqual([true, true])
    finish()
    await flushPromises()
    expect([field(view).element.disabled, field(view).element.value, alerts(view)]).toEqual([false, '', []])
  })

  it('counts a waiting time down second by second, singular at the end, and shows no error meanwhile', async () => {
    vi.useFakeTimers()
    const session = fakeSession()
    session.unlock.mockImplementation(async () => {
      session.waitSeconds = 2
      throw new WrongPasswordError()
    })
    const view = track(await mountLock())
    await typeAndSubmit(view)
    const blocked = () => view.find('[data-testid=unlock-blocked]')
    expect(blocked().text()).toBe('Zu viele Versuche. Warte 2 Sekunden.')
    expect(alerts(view)).toEqual([])
    await field(view).setValue('noch einmal')
    expect(unlockButton(view).element.disabled).toBe(true)

    session.waitSeconds = 1
    await vi.advanceTimersByTimeAsync(1000)
    expect(blocked().text()).toBe('Zu viele Versuche. Warte eine Sekunde.')
    session.waitSeconds = 0
    await vi.advanceTimersByTimeAsync(1000)
    expect(blocked().exists()).toBe(false)
    expect(unlockButton(view).element.disabled).toBe(false)
    expect(vi.getTimerCount()).toBe(0)
  })

  it('reads the waiting time on entry', async () => {
    const session = fakeSession()
    session.waitSeconds = 30
    const view = track(await mountLock())
    expect(view.get('[data-testid=unlock-blocked]').text()).toBe('Zu viele Versuche. Warte 30 Sekunden.')
  })

  it('asks before signing out and signs out with the reason manual', async () => {
    const session = fakeSession()
    let finish = (_told: boolean) => {}
    session.signOut.mockImplementation(() => new Promise<boolean>((resolve) => (finish = resolve)))
    const view = track(await mountLock())
    await view.get('.lock__sign-out').trigger('click')
    await flushPromises()
    const dialog = document.querySelectorAll<HTMLElement>('[role=dialog]')[1]!
    expect(dialog.textContent).toContain('Abmelden?')
    expect(dialog.textContent).toContain('Die lokale Kopie deiner Daten wird von diesem Gerät gelöscht.')
    expect(document.activeElement?.textContent?.trim()).toBe('Abbrechen')

    dialog.querySelector<HTMLButtonElement>('[data-testid=sign-out-confirm]')!.click()
    await flushPromises()
    expect(session.signOut).toHaveBeenCalledWith('manual')
    expect(dialog.querySelector('[data-testid=sign-out-confirm]')!.getAttribute('aria-busy')).toBe('true')
    finish(true)
    await flushPromises()
    expect(dialog.querySelector('[data-testid=sign-out-confirm]')!.getAttribute('aria-busy')).toBeNull()
  })
})

describe('biometric unlock on the lock screen', () => {
  it('is not offered on the web or without a recent password', async () => {
    fakeSession({ passwordAuthenticated: true })
    expect(track(await mountLock()).find('[data-testid=touch-id]').exists()).toBe(false)
    desktop()
    fakeSession({ passwordAuthenticated: false })
    setActivePinia(createPinia())
    expect(track(await mountLock()).find('[data-testid=touch-id]').exists()).toBe(false)
  })

  it.each([
    ['auth_failed', 'Touch ID hat den Fingerabdruck nicht erkannt. Versuche es erneut oder nutze das Masterpasswort.'],
    ['unavailable:locked_out', 'Touch ID ist gerade nicht verfügbar. Nutze das Masterpasswort.'],
    ['cancelled', ''],
  ])('notes the outcome of a refused attempt (%s) and focuses the field', async (rejection, note) => {
    desktop({ biometric_unlock: rejectWith(rejection) })
    fakeSession({ passwordAuthenticated: true })
    const view = track(await mountLock())
    const button = view.get('[data-testid=touch-id]')
    expect(button.attributes('aria-label')).toBe('Mit Touch ID entsperren')
    expect(view.text()).toContain('oder')
    await button.trigger('click')
    await flushPromises()
    expect(view.get('.biometric__note').text()).toBe(note)
    expect(document.activeElement).toBe(field(view).element)
  })

  it('opens the vault with the stored key', async () => {
    desktop()
    const session = fakeSession({ passwordAuthenticated: true })
    const view = track(await mountLock())
    await view.get('[data-testid=touch-id]').trigger('click')
    await flushPromises()
    expect(session.unlockWithKey).toHaveBeenCalledWith(KEY)
  })

  it('replaces the button by the reset notice when the key is gone', async () => {
    desktop({ biometric_unlock: rejectWith('invalidated') })
    fakeSession({ passwordAuthenticated: true })
    const view = track(await mountLock())
    await view.get('[data-testid=touch-id]').trigger('click')
    await flushPromises()
    expect(view.find('[data-testid=touch-id]').exists()).toBe(false)
    expect(view.get('[data-testid=touch-id-reset]').text()).toContain('Touch ID wurde zurückgesetzt')
  })

  it.each([
    ['a page started with a persisted session', null, true, 1],
    ['a window in the background', null, false, 0],
    ['a lock with a reason', 'manuell', true, 0],
  ])('prompts on entry after two frames only for %s', async (_case, lockReason, focused, prompts) => {
    vi.useFakeTimers()
    const shell = desktop({ biometric_unlock: rejectWith('cancelled') })
    fakeSession({ lockReason, passwordAuthenticated: true })
    vi.mocked(document.hasFocus).mockReturnValue(focused)
    track(await mountLock())
    expect(shell.unlockRequests()).toBe(0)
    await vi.advanceTimersByTimeAsync(100)
    expect(shell.unlockRequests()).toBe(prompts)
  })

  it('prompts when the window gains focus, at most once per 1.5 s, and not after leaving', async () => {
    vi.useFakeTimers()
    const shell = desktop({ biometric_unlock: rejectWith('cancelled') })
    fakeSession({ passwordAuthenticated: true })
    const view = await mountLock()
    const focus = async () => {
      window.dispatchEvent(new Event('focus'))
      await vi.advanceTimersByTimeAsync(100)
    }
    await focus()
    await focus()
    expect(shell.unlockRequests()).toBe(1)
    await vi.advanceTimersByTimeAsync(1500)
    await focus()
    expect(shell.unlockRequests()).toBe(2)
    view.unmount()
    await vi.advanceTimersByTimeAsync(1500)
    await focus()
    expect(shell.unlockRequests()).toBe(2)
  })
})
