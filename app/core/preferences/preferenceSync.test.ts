// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { nextTick, reactive } from 'vue'
import { currentLocale, resetLocaleState, setLocale } from '@/i18n/localeState'
import { readPending } from './pendingPreferences'
import { startPreferenceSync, type PreferenceSession } from './preferenceSync'
import { currentTheme, resetThemeState, setTheme } from './theme'

type Account = { id: string; language: string; theme: string }

/** A session as the synchronisation sees it; `offline` makes the profile update fail. */
function fakeSession(status: PreferenceSession['status'], account: Account | null) {
  const session = reactive({
    status,
    account,
    offline: false,
    sent: [] as object[],
    async updateProfile(changes: object) {
      session.sent.push(changes)
      if (session.offline) throw new TypeError('offline')
      session.account = { ...session.account!, ...changes }
    },
  })
  return session
}

const settle = async () => {
  await nextTick()
  await new Promise((resolve) => setTimeout(resolve, 0))
}

let stop: () => void = () => {}
beforeEach(() => localStorage.clear())
afterEach(() => {
  stop()
  resetLocaleState()
  resetThemeState()
})

describe('preference synchronisation', () => {
  it('keeps a language chosen on the sign-in screen and writes it to the account after sign-in', async () => {
    const session = fakeSession('signed_out', null)
    stop = startPreferenceSync(session)
    setLocale('en')
    expect(readPending()).toEqual({ language: 'en' })
    Object.assign(session, { status: 'unlocked', account: { id: 'u1', language: 'de', theme: 'nachtblau' } })
    await settle()
    expect(session.sent).toEqual([{ language: 'en' }])
    expect([currentLocale(), session.account!.language, currentTheme.value.theme, readPending()]).toEqual(['en', 'en', 'nachtblau', {}])
  })

  it('keeps a theme chosen offline and sends it at the next unlock', async () => {
    const session = fakeSession('unlocked', { id: 'u1', language: 'de', theme: 'petrol' })
    stop = startPreferenceSync(session)
    session.offline = true
    setTheme('nachtblau')
    await settle()
    expect(readPending()).toEqual({ theme: 'nachtblau' })
    session.status = 'locked'
    await settle()
    session.offline = false
    session.status = 'unlocked'
    await settle()
    expect(session.sent).toEqual([{ theme: 'nachtblau' }, { theme: 'nachtblau' }])
    expect([session.account!.theme, currentTheme.value.theme, readPending()]).toEqual(['nachtblau', 'nachtblau', {}])
  })

  it('adopts the account language and theme when nothing is pending', async () => {
    const session = fakeSession('locked', { id: 'u1', language: 'es', theme: 'nachtblau' })
    stop = startPreferenceSync(session)
    await settle()
    expect([currentLocale(), currentTheme.value.theme, session.sent]).toEqual(['es', 'nachtblau', []])
  })

  it('does not send while locked, but the locked choice wins at unlock', async () => {
    const session = fakeSession('locked', { id: 'u1', language: 'de', theme: 'petrol' })
    stop = startPreferenceSync(session)
    setLocale('pt-BR')
    await settle()
    expect(session.sent).toEqual([])
    session.status = 'unlocked'
    await settle()
    expect([session.sent, currentLocale()]).toEqual([[{ language: 'pt-BR' }], 'pt-BR'])
  })

  it('writes the device language back when the account holds one the page does not speak', async () => {
    const session = fakeSession('unlocked', { id: 'u1', language: 'klingon', theme: 'petrol' })
    setLocale('es', { persist: false })
    stop = startPreferenceSync(session)
    await settle()
    expect([session.sent, currentLocale()]).toEqual([[{ language: 'es' }], 'es'])
  })

  it('clears a pending choice only while it is still the one that was sent', async () => {
    const session = fakeSession('unlocked', { id: 'u1', language: 'de', theme: 'petrol' })
    const answers: (() => void)[] = []
    session.updateProfile = vi.fn(() => new Promise<void>((resolve) => answers.push(resolve)))
    stop = startPreferenceSync(session)
    setLocale('en')
    setLocale('es')
    answers[0]!()
    await settle()
    expect(readPending()).toEqual({ language: 'es' })
  })

  it('reacts to a new status or account, not to a refreshed account object', async () => {
    const session = fakeSession('unlocked', { id: 'u1', language: 'de', theme: 'petrol' })
    stop = startPreferenceSync(session)
    await settle()
    session.account = { id: 'u1', language: 'es', theme: 'petrol' }
    await settle()
    expect(currentLocale()).toBe('de')
    session.account = { id: 'u2', language: 'es', theme: 'petrol' }
    await settle()
    expect(currentLocale()).toBe('es')
  })

  it('leaves account changes alone after it is stopped', async () => {
    const session = fakeSession('signed_out', null)
    startPreferenceSync(session)()
    setLocale('en')
    expect(readPending()).toEqual({})
  })
})
