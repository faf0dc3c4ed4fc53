// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils'
import { createPinia, setActivePinia } from 'pinia'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { ApiError } from '@/core/api/apiError'
import { i18n } from '@/i18n/i18n'
import { useToastStore } from '@/kit/toastStore'
import CollectionDialog from './CollectionDialog.vue'
import { useCollectionDialogStore, type CollectionDialogAction } from './collectionDialogStore'
import { collection, fakeVault, frameRouter, ME, member, type FakeVault } from './frameTestBed'
import { useUiStore } from './uiStore'

const current = vi.hoisted(() => ({ vault: null as unknown }))
vi.mock('@/vault/store/vaultStore', () => ({ useVaultStore: () => current.vault }))

let vault: FakeVault

async function openDialog(action: CollectionDialogAction, path = '/alle') {
  const router = frameRouter()
  await router.push(path)
  const wrapper = mount(CollectionDialog, { attachTo: document.body, global: { plugins: [router, i18n] } })
  useCollectionDialogStore().open(action)
  await flushPromises()
  return { wrapper, router }
}

const dialog = () => document.querySelector<HTMLElement>('[role=dialog]')
const submitButton = () => document.querySelector<HTMLButtonElement>('.dialog__footer button[type=submit]')!
const nameInput = () => document.querySelector<HTMLInputElement>('.dialog input[type=text]')!
const alerts = () => [...document.querySelectorAll('.dialog [role=alert]')].map((node) => node.textContent?.trim())
async function submit() {
  document.querySelector('.dialog form')!.dispatchEvent(new Event('submit', { cancelable: true }))
  await flushPromises()
}
async function type(text: string) {
  const input = nameInput()
  input.value = text
  input.dispatchEvent(new Event('input'))
  await flushPromises()
}

let mounted: Array<{ unmount(): void }> = []
beforeEach(() => {
  i18n.global.locale.value = 'de'
  setActivePinia(createPinia())
  vault = fakeVault([
    collection('c-private', { name: 'Privat', isPersonal: true }),
    collection('c-work', { name: 'Arbeit', members: [member(ME, 'owner'), member('bob', 'editor')] }),
  ])
  current.vault = vault
})
afterEach(() => {
  for (const wrapper of mounted) wrapper.unmount()
  mounted = []
  document.body.innerHTML = ''
})

async function open(action: CollectionDialogAction, path?: string) {
  const opened = await openDialog(action, path)
  mounted.push(opened.wrapper)
  return opened
}

describe('collection dialog submit', () => {
  it('refuses to let the last active owner leave, before anything else', async () => {
    await open({ kind: 'leave', id: 'c-work' })
    expect(submitButton().disabled).toBe(true)
    await submit()
    expect(vault.leaveCollection).not.toHaveBeenCalled()
    expect(alerts()).toEqual(['Du bist der letzte Besitzer. Bestimme zuerst einen weiteren Besitzer.'])
    expect(dialog()).not.toBeNull()
  })

  it('lets an owner leave while another active owner stays, and leaves the shown collection for all entries', async () => {
    vault.collections[1]!.members.push(member('carol', 'owner'))
    useUiStore().setLibraryScope({ kind: 'collection', id: 'c-work' })
    const { router } = await open({ kind: 'leave', id: 'c-work' }, '/collection/c-work')
    await submit()
    expect(vault.leaveCollection).toHaveBeenCalledWith('c-work')
    expect(router.currentRoute.value.name).toBe('all')
    expect(useUiStore().libraryScope).toEqual({ kind: 'all' })
    expect(useToastStore().toasts.map((toast) => toast.message)).toEqual(['Du hast „Arbeit“ verlassen.'])
    expect(dialog()).toBeNull()
  })

  it.each([
    ['create', { kind: 'create' } as const],
    ['rename', { kind: 'rename', id: 'c-work' } as const],
  ])('asks for a name that is not blank (%s)', async (_kind, action) => {
    await open(action)
    await type('   ')
    await submit()
    expect(vault.createCollection).not.toHaveBeenCalled()
    expect(vault.updateCollection).not.toHaveBeenCalled()
    expect(alerts()).toEqual(['Bitte gib einen Namen ein.'])
  })

  it('keeps the dialog open with the field message when the server refuses the name', async () => {
    vault.createCollection.mockRejectedValueOnce(
      new ApiError({ code: 'validation_failed', status: 422, message: 'invalid', details: { rules: { name: [{ rule: 'max', params: [80] }] } } }),
    )
    await open({ kind: 'create' })
    await type('Familie')
    await submit()
    expect(vault.createCollection).toHaveBeenCalledWith('Familie', '#0E6E6A')
    expect(alerts()).toEqual(['Bitte gib höchstens 80 Zeichen ein.'])
    expect(nameInput().getAttribute('aria-invalid')).toBe('true')
    expect(dialog()).not.toBeNull()
    expect(submitButton().getAttribute('aria-busy')).toBeNull()
  })

  it('shows any other failure under the form and keeps the dialog open', async () => {
    vault.deleteCollection.mockRejectedValueOnce(new ApiError({ code: 'network_error', status: 0, message: 'offline' }))
    const { router } = await open({ kind: 'delete', id: 'c-work' }, '/collection/c-work')
    await submit()
    expect(alerts()).toHaveLength(1)
    expect(alerts()[0]).not.toBe('')
    expect(dialog()).not.toBeNull()
    expect(router.currentRoute.value.name).toBe('collection')
  })

  it('creates with the chosen colour, says so and opens the new collection', async () => {
    const { router } = await open({ kind: 'create' })
    await type('  Familie ')
    const violet = document.querySelector<HTMLInputElement>('input[type=radio][value="#7C3AED"]')!
    violet.checked = true
    violet.dispatchEvent(new Event('change'))
    await submit()
    expect(vault.createCollection).toHaveBeenCalledWith('Familie', '#7C3AED')
    expect(useToastStore().toasts.map((toast) => toast.message)).toEqual(['Collection „Familie“ wurde angelegt.'])
    expect(router.currentRoute.value.fullPath).toBe('/collection/c-new')
    expect(dialog()).toBeNull()
  })

  it('names what a deletion takes with it', async () => {
    vault.entryCounts['c-work'] = 3
    await open({ kind: 'delete', id: 'c-work' })
    expect(dialog()!.textContent).toContain('Enthalten: 3 Einträge.')
    expect(document.querySelector('.dialog__title')!.textContent).toBe('„Arbeit“ löschen?')
  })

  it('shows the key renewal progress and cannot be closed until it is done', async () => {
    vault.entryCounts['c-work'] = 4
    let finish!: () => void
    let report!: (done: number, total: number) => void
    vault.rotateKey.mockImplementationOnce((_id, progress) => {
      report = progress!
      return new Promise<undefined>((resolve) => (finish = () => resolve(undefined)))
    })
    await open({ kind: 'rotate', id: 'c-work' })
    await submit()
    expect(dialog()!.textContent).toContain('Schlüssel wird erneuert … (0 von 4)')
    report(3, 4)
    await flushPromises()
    expect(dialog()!.textContent).toContain('(3 von 4)')
    expect(document.querySelector('.dialog__close')).toBeNull()
    // The dialog listens for Escape from one task after opening on.
    await new Promise((resolve) => setTimeout(resolve))
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', cancelable: true }))
    await flushPromises()
    expect(dialog()).not.toBeNull()
    finish()
    await flushPromises()
    expect(dialog()).toBeNull()
    expect(useToastStore().toasts.map((toast) => toast.message)).toEqual(['Schlüssel erneuert.'])
  })

  it.each([
    ['a member whose key differs from the confirmed one', { bob: 'BB' }, true],
    ['members whose keys are the confirmed ones or not yet confirmed', { bob: 'AA' }, false],
  ])('renews the key only while no member shows a changed key: %s', async (_case, verified, blocked) => {
    vault.collections[1]!.members.push({ ...member('carol', 'reader', 'pending'), public_key: 'CC' })
    vault.verifiedKeys = { ...verified, carol: 'DD' }
    await open({ kind: 'rotate', id: 'c-work' })
    expect(submitButton().disabled).toBe(blocked)
    await submit()
    if (blocked) {
      expect(vault.rotateKey).not.toHaveBeenCalled()
      expect(alerts()).toEqual([
        'Der Schlüssel von bob hat sich geändert. Vergleiche zuerst den Prüfcode erneut oder entferne die Person, dann lässt sich der Schlüssel erneuern.',
      ])
      expect(dialog()).not.toBeNull()
    } else {
      expect(vault.rotateKey).toHaveBeenCalledWith('c-work', expect.any(Function))
      expect(alerts()).toEqual([])
    }
  })

  it('starts from the collection’s name and colour', async () => {
    vault.collections[1]!.state.color = '#c0352b'
    await open({ kind: 'rename', id: 'c-work' })
    expect(nameInput().value).toBe('Arbeit')
    await type('Büro')
    await submit()
    expect(vault.updateCollection).toHaveBeenCalledWith('c-work', { name: 'Büro' })
    useCollectionDialogStore().open({ kind: 'color', id: 'c-work' })
    await flushPromises()
    expect(document.querySelector<HTMLInputElement>('input[type=radio]:checked')?.value).toBe('#C0352B')
  })
})
