// @vitest-environment happy-dom
import type { Editor } from '@tiptap/core'
import { flushPromises, type VueWrapper } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createWebBridge } from '@/core/platform/webBridge'
import { setPlatformBridge } from '@/core/platform/bridge'
import { i18n } from '@/i18n/i18n'
import { useToastStore } from '@/kit'
import { ItemConflictError } from '@/vault/errors/appError'
import { characterSets } from '@/vault/generator'
import { errorAnswer } from '@/vault/store/testing/routedFetch'
import { buttonNamed, dialogTitle, editorDevice, field, press, typeInto } from './testing/editorTestBed'

// A real vault store with real crypto and a real strength estimator: slow on a busy machine.
vi.setConfig({ testTimeout: 30_000 })

const mounted: VueWrapper[] = []
const keep = <T extends VueWrapper>(view: T) => (mounted.push(view), view)

beforeEach(() => {
  i18n.global.locale.value = 'de'
  setPlatformBridge(createWebBridge(() => null))
})
afterEach(() => {
  for (const view of mounted.splice(0)) view.unmount()
  setPlatformBridge(null)
  document.body.innerHTML = ''
})

const title = () => document.querySelector<HTMLInputElement>('[data-testid=editor-title]')!
const fieldError = (label: string) => document.getElementById(field(label).getAttribute('aria-describedby') ?? '')?.textContent ?? null
const emitted = (view: VueWrapper, name: string) => view.emitted(name)?.map((args) => args[0]) ?? []
const sent = (log: { method: string; path: string }[], method: string) => log.filter((request) => request.method === method && !request.path.startsWith('/sync'))

async function save(view: VueWrapper): Promise<void> {
  await view.get('form').trigger('submit')
  await vi.waitFor(() => expect(view.get('form').attributes('aria-busy')).toBeUndefined())
  await flushPromises()
}

describe('a new login', () => {
  it('starts with a generated password, counts as unchanged, and saves into its collection', async () => {
    const device = await editorDevice()
    const view = keep(device.mountEditor({ mode: 'new', type: 'password', collectionId: device.collections.team.id }))
    await flushPromises()
    const password = field('Passwort').value
    expect(password).toHaveLength(20)
    for (const set of [characterSets.lower, characterSets.upper, characterSets.digits, characterSets.symbols]) expect([...password].some((c) => set.includes(c))).toBe(true)
    expect(document.querySelector('[data-testid=generator-candidate]')).not.toBeNull()
    expect([(view.vm as unknown as { dirty: boolean }).dirty, document.activeElement]).toEqual([false, title()])

    typeInto(title(), 'Bank')
    await save(view)
    const [id] = emitted(view, 'saved') as string[]
    const saved = device.vault.entryById(id!)!
    expect(saved.collectionId).toBe(device.collections.team.id)
    expect(saved.state.kind === 'ok' && [saved.state.payload.title, saved.state.payload.password]).toEqual(['Bank', password])
    expect(useToastStore(device.pinia).toasts.map((toast) => toast.message)).toContain('„Bank“ wurde angelegt.')
  })

  it('leaves an untouched editor without asking and asks once something changed', async () => {
    const device = await editorDevice()
    const view = keep(device.mountEditor({ mode: 'new', type: 'note', collectionId: device.collections.own.id }))
    await flushPromises()
    buttonNamed('Abbrechen').click()
    await flushPromises()
    expect([emitted(view, 'cancel').length, dialogTitle()]).toEqual([1, null])

    typeInto(title(), 'Zettel')
    // An open panel of the note's (link bar, table grid) takes Escape first.
    const notePanel = document.body.appendChild(document.createElement('form'))
    notePanel.setAttribute('data-takes-escape', '')
    press(title(), 'Escape')
    await flushPromises()
    expect([emitted(view, 'cancel').length, dialogTitle()]).toEqual([1, null])
    notePanel.remove()
    press(title(), 'Escape')
    await flushPromises()
    expect([emitted(view, 'cancel').length, dialogTitle()]).toEqual([1, 'Ungespeicherte Änderungen'])
    expect(document.activeElement?.textContent?.trim()).toBe('Weiter bearbeiten')
    buttonNamed('Weiter bearbeiten').click()
    await flushPromises()
    expect([emitted(view, 'cancel').length, dialogTitle(), title().value]).toEqual([1, null, 'Zettel'])

    const leaving = device.router.push('/suche')
    await flushPromises()
    expect(dialogTitle()).toBe('Ungespeicherte Änderungen')
    buttonNamed('Verwerfen').click()
    await leaving
    expect(device.router.currentRoute.value.path).toBe('/suche')
    // Discarded on purpose: nothing asks again.
    await device.router.push('/alle')
    expect(device.router.currentRoute.value.path).toBe('/alle')
  })

  it('shows what the store refuses at the fields and sends nothing', async () => {
    const device = await editorDevice()
    const view = keep(device.mountEditor({ mode: 'new', type: 'password', collectionId: device.collections.own.id }))
    await flushPromises()
    typeInto(field('2FA Schlüssel'), 'kein schlüssel')
    typeInto(field('Website'), 'x'.repeat(2100))
    await save(view)
    expect(document.querySelector('.editor__error')?.textContent).toBe('Bitte gib einen Titel an.')
    expect([fieldError('2FA Schlüssel'), fieldError('Website')]).toEqual(['Der 2FA Schlüssel ist ungültig.', 'Bitte prüfe die Website.'])
    expect(document.querySelector('[data-testid=editor-error]')).toBeNull()
    expect(sent(device.log, 'POST')).toEqual([])
    expect(field('2FA Schlüssel').value).toBe('kein schlüssel')
  })

  it('asks before a generated candidate replaces a typed password, never before it replaces a generated one', async () => {
    const device = await editorDevice()
    keep(device.mountEditor({ mode: 'new', type: 'password', collectionId: device.collections.own.id }))
    await flushPromises()
    buttonNamed('Passwort übernehmen').click()
    await flushPromises()
    expect(dialogTitle()).toBeNull()

    typeInto(field('Passwort'), 'mein-eigenes')
    buttonNamed('Passwortgenerator').click()
    await flushPromises()
    const candidate = document.querySelector('[data-testid=generator-candidate]')!.textContent
    buttonNamed('Passwort übernehmen').click()
    await flushPromises()
    expect([dialogTitle(), field('Passwort').value]).toEqual(['Passwort ersetzen?', 'mein-eigenes'])
    buttonNamed('Ersetzen').click()
    await flushPromises()
    expect([dialogTitle(), field('Passwort').value]).toEqual([null, candidate])
  })
})

describe("the note's Markdown, written out lazily by the formatted editor", () => {
  async function noteEditor() {
    // The formatted editor is its own chunk, loaded on first use.
    await vi.waitFor(() => expect(document.querySelector('.ProseMirror')).not.toBeNull(), { timeout: 15_000 })
    const editor = (document.querySelector('.ProseMirror') as HTMLElement & { editor: Editor }).editor
    // Keystrokes as ProseMirror turns typed text into transactions, at the end of the note.
    return (text: string) => {
      for (const character of text) editor.view.dispatch(editor.state.tr.insertText(character, editor.state.doc.content.size - 1))
    }
  }

  it('saves the keystrokes typed right before saving', async () => {
    const device = await editorDevice()
    const view = keep(device.mountEditor({ mode: 'new', type: 'note', collectionId: device.collections.own.id }))
    await flushPromises()
    typeInto(title(), 'Zettel')
    const type = await noteEditor()
    type('Erste Zeile **fett**')
    await save(view)
    const [id] = emitted(view, 'saved') as string[]
    const saved = device.vault.entryById(id!)!
    expect(saved.state.kind === 'ok' && saved.state.payload.notes).toBe('Erste Zeile \\*\\*fett\\*\\*')
  })

  it('counts keystrokes not yet written out as a change when leaving', async () => {
    const device = await editorDevice()
    keep(device.mountEditor({ mode: 'new', type: 'note', collectionId: device.collections.own.id }))
    await flushPromises()
    const type = await noteEditor()
    type('x')
    buttonNamed('Abbrechen').click()
    await flushPromises()
    expect(dialogTitle()).toBe('Ungespeicherte Änderungen')
  })
})

describe('editing an entry', () => {
  const stored = { secret: 'JBSWY3DPEHPK3PXPJBSWY3DP', algorithm: 'SHA256' as const, digits: 8 as const, period: 60 }

  it('keeps the stored one-time-code object when its secret is pasted again in lower case', async () => {
    const device = await editorDevice()
    const [id] = await device.addEntries({ draft: { title: 'Bank', totp: stored } })
    const view = keep(await device.mountEdit(id!))
    expect(document.body.textContent).toContain('Erkannt: SHA256, 8 Stellen, 60 Sekunden')
    typeInto(field('2FA Schlüssel'), stored.secret.toLowerCase())
    await save(view)
    const saved = device.vault.entryById(emitted(view, 'saved')[0] as string)!
    expect(saved.state.kind === 'ok' && saved.state.payload.totp).toEqual(stored)
  })

  it('moves the entry when only the collection changed', async () => {
    const device = await editorDevice()
    const [id] = await device.addEntries({ draft: { title: 'Wiki' } })
    const view = keep(await device.mountEdit(id!))
    document.querySelector<HTMLButtonElement>('[data-testid=collection-picker]')!.click()
    await flushPromises()
    ;[...document.querySelectorAll<HTMLElement>('[role=menuitemradio]')].find((item) => item.textContent?.includes('Team'))!.click()
    await flushPromises()
    expect((view.vm as unknown as { dirty: boolean }).dirty).toBe(true)
    await save(view)
    const moved = device.vault.entryById(emitted(view, 'saved')[0] as string)!
    expect([moved.collectionId, device.vault.entryById(id!)]).toEqual([device.collections.team.id, undefined])
    expect(sent(device.log, 'POST').map((request) => request.path)).toEqual([`/items/${id}/move`])
  })

  it.each([
    ['load the current version', 'Aktuelle Fassung laden', 'reload'],
    ['keep the input as a copy', 'Meine Eingaben als neuen Eintrag speichern', 'saved'],
  ])('shows a conflict and lets the user %s', async (_name, button, event) => {
    let current: unknown = null
    const device = await editorDevice({ 'PUT /items/:id': () => errorAnswer(409, 'revision_conflict', { current }) })
    const [id] = await device.addEntries({ draft: { title: 'Bank' } })
    current = device.collections.own.item('Bank (anderes Gerät)', { id, revision: 4 })
    const view = keep(await device.mountEdit(id!))
    typeInto(title(), 'Bank (hier)')
    await save(view)
    expect(document.querySelector('[data-testid=conflict]')?.textContent).toContain('Dieser Eintrag wurde zwischenzeitlich geändert.')
    expect(title().value).toBe('Bank (hier)')

    buttonNamed(button).click()
    await vi.waitFor(() => expect(emitted(view, event)).toHaveLength(1))
    const shown = device.vault.entryById(emitted(view, event)[0] as string)!
    const titles = device.vault.entries.map((entry) => entry.state.kind === 'ok' && entry.state.payload.title).sort()
    if (event === 'reload') expect([shown.id, titles]).toEqual([id, ['Bank (anderes Gerät)']])
    else expect(titles).toEqual(['Bank', 'Bank (hier) (Kopie)'])
    // Resolved on purpose: leaving does not ask.
    await device.router.push('/suche')
    expect(dialogTitle()).toBeNull()
  })

  it('treats a change a sync brought in while typing as a conflict instead of saving over it', async () => {
    const device = await editorDevice()
    const [id] = await device.addEntries({ draft: { title: 'Bank' } })
    const view = keep(await device.mountEdit(id!))
    typeInto(title(), 'Bank neu')
    // Another device's version arrives in the store while the editor is open.
    await device.vault.acceptCurrent(new ItemConflictError(id!, device.collections.own.item('Bank (anderes Gerät)', { id, revision: 2 })))
    await save(view)
    expect(document.querySelector('[data-testid=conflict]')?.textContent).toContain('Dieser Eintrag wurde zwischenzeitlich geändert.')
    expect(sent(device.log, 'PUT')).toEqual([])
  })
})

describe('the tag field', () => {
  it('follows its keys: arrows pick, Enter and comma add, Backspace removes, Escape only closes the list', async () => {
    const device = await editorDevice()
    await device.addEntries({ draft: { title: 'A', tags: ['banking', 'bahn'] } }, { draft: { title: 'B', tags: ['banking'] } })
    const view = keep(device.mountEditor({ mode: 'new', type: 'note', collectionId: device.collections.own.id }))
    await flushPromises()
    const input = field('Tags')
    const chips = () => [...document.querySelectorAll('.tags__chip')].map((chip) => chip.textContent?.trim())
    const options = () => [...document.querySelectorAll('[role=option]')].map((option) => option.textContent?.trim())

    input.dispatchEvent(new Event('focus'))
    typeInto(input, 'ba')
    await flushPromises()
    expect(options()).toEqual(['#banking2 Einträge', '#bahn1 Eintrag', '„ba“ als neuen Tag anlegen'])
    press(input, 'ArrowDown')
    press(input, 'ArrowDown')
    press(input, 'ArrowUp')
    press(input, 'Enter')
    await flushPromises()
    expect([chips(), input.value]).toEqual([['#banking'], ''])

    typeInto(input, 'Neu Tag')
    press(input, ',')
    typeInto(input, 'neu-tag')
    press(input, 'Enter')
    await flushPromises()
    expect(chips()).toEqual(['#banking', '#neu-tag'])

    typeInto(input, 'bah')
    await flushPromises()
    const escape = press(input, 'Escape')
    await flushPromises()
    expect([options(), escape.defaultPrevented, emitted(view, 'cancel'), input.value]).toEqual([[], true, [], 'bah'])

    typeInto(input, '')
    press(input, 'Backspace')
    await flushPromises()
    expect(chips()).toEqual(['#banking'])
  })
})
