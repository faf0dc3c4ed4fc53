// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { currentServerAddress, setCurrentServerAddress } from '@/core/api/serverAddress'
import { setPlatformBridge } from '@/core/platform/bridge'
import { rejectWith } from '@/core/platform/testing'
import { createWebBridge } from '@/core/platform/webBridge'
import { testI18n } from '@/kit/testing'
import ServerForm from './ServerForm.vue'
import { connectableDesktop, noServer } from './testing'

afterEach(() => {
  setPlatformBridge(null)
  setCurrentServerAddress(null)
  vi.unstubAllGlobals()
})

function mountForm(props: Record<string, unknown> = {}) {
  return mount(ServerForm, { props, global: { plugins: [testI18n()] } })
}

async function submitWith(form: ReturnType<typeof mountForm>, text: string) {
  await form.get('input').setValue(text)
  await form.get('form').trigger('submit')
  await flushPromises()
}

describe('server form', () => {
  it('connects: validated, probed, stored, adopted, and reported with the stored address', async () => {
    const { shell, fetch } = connectableDesktop({ set_server_url: () => 'https://vault.example.test' })
    const form = mountForm()
    await submitWith(form, ' https://vault.example.test/ ')
    expect(shell.calls.map((call) => call.command)).toEqual(['validate_server_url', 'set_server_url'])
    expect(String(fetch.mock.calls[0]?.[0])).toBe('https://vault.example.test/api/v1/meta')
    expect(form.emitted('saved')).toEqual([['https://vault.example.test']])
    expect(currentServerAddress.value).toBe('https://vault.example.test')
    expect(form.find('[role=alert]').exists()).toBe(false)
  })

  const refusals: [string, () => void, string][] = [
    ['   ', () => connectableDesktop(), 'Bitte gib die Adresse deines Servers ein.'],
    ['exa mple', () => connectableDesktop({ validate_server_url: rejectWith('invalid') }), 'Das ist keine gültige Adresse.'],
    ['http://vault.example.test', () => connectableDesktop({ validate_server_url: rejectWith('scheme_not_allowed') }), 'Erlaubt sind nur https-Adressen. Unverschlüsseltes http geht nur auf diesem Rechner mit localhost oder 127.0.0.1, zum Beispiel http://localhost:8787.'],
    ['https://u:p@vault.example.test', () => connectableDesktop({ validate_server_url: rejectWith('credentials_not_allowed') }), 'Die Adresse darf keinen Benutzernamen und kein Passwort enthalten.'],
    ['https://vault.example.test/api', () => connectableDesktop({ validate_server_url: rejectWith('path_not_allowed') }), 'Gib nur die Adresse des Servers ohne Pfad ein, zum Beispiel https://passwoerter.beispiel.de.'],
    ['https://vault.example.test', () => connectableDesktop({ set_server_url: rejectWith('io: No space left on device') }), 'Die Adresse konnte nicht gespeichert werden.'],
    ['https://vault.example.test', () => connectableDesktop({ set_server_url: rejectWith({ unexpected: true }) }), 'Die Adresse konnte nicht gespeichert werden.'],
    ['https://vault.example.test', () => connectableDesktop({}, noServer), 'Unter dieser Adresse antwortet kein Coffermaster-Server. Prüfe die Adresse und deine Verbindung.'],
    ['https://vault.example.test', () => setPlatformBridge(createWebBridge()), 'Die Serveradresse lässt sich nur in der Desktop-App ändern.'],
    ['https://vault.example.test', () => setPlatformBridge({ ...createWebBridge(), validateServerUrl: () => Promise.reject(new TypeError('gone')) }), 'Die Adresse konnte nicht gespeichert werden.'],
  ]
  it.each(refusals)('‹%s› → %#: shows the message and saves nothing', async (input, arrange, message) => {
    arrange()
    const form = mountForm()
    await submitWith(form, input)
    expect(form.get('[role=alert]').text()).toBe(message)
    expect(form.emitted('saved')).toBeUndefined()
    expect(currentServerAddress.value).toBeNull()
  })

  it('refuses an empty field without asking the shell or the network', async () => {
    const { shell, fetch } = connectableDesktop()
    const form = mountForm()
    await submitWith(form, '')
    expect(form.get('[role=alert]').text()).toBe('Bitte gib die Adresse deines Servers ein.')
    expect([shell.calls, fetch.mock.calls]).toEqual([[], []])
  })

  it('ignores a second submission while working and clears the old error on a new attempt', async () => {
    let answer: (value: Response) => void = () => {}
    const { shell } = connectableDesktop({}, () => new Promise<Response>((resolve) => (answer = resolve)))
    const form = mountForm({ initialAddress: 'https://old.example.test' })
    await submitWith(form, '')
    expect(form.find('[role=alert]').exists()).toBe(true)

    await form.get('input').setValue('https://vault.example.test')
    await form.get('form').trigger('submit')
    await form.get('form').trigger('submit')
    await flushPromises()
    expect(form.find('[role=alert]').exists()).toBe(false)
    expect(form.get('button').text()).toBe('Verbindung wird geprüft …')
    expect((form.vm as unknown as { working: boolean }).working).toBe(true)
    answer(new Response(JSON.stringify({ api_version: '1' }), { status: 200 }))
    await flushPromises()
    expect(shell.calls.filter((call) => call.command === 'validate_server_url')).toHaveLength(1)
    expect(form.emitted('saved')).toEqual([['https://vault.example.test']])
    expect(form.get('button').text()).toBe('Verbinden')
  })

  it('starts with the given address and offers the submission to the embedding screen', async () => {
    connectableDesktop()
    const form = mountForm({ initialAddress: 'https://vault.example.test' })
    expect((form.get('input').element as HTMLInputElement).value).toBe('https://vault.example.test')
    await (form.vm as unknown as { submit: () => Promise<void> }).submit()
    expect(form.emitted('saved')).toEqual([['https://vault.example.test']])
  })
})
