import { flushPromises, mount } from '@vue/test-utils'
import type { Item } from '@/core/api/endpoints/wireTypes'
import { i18n } from '@/i18n/i18n'
import { detailDevice } from '@/library/detail/testing/detailTestBed'
import type { RouteAnswer, RoutedRequest } from '@/vault/store/testing/routedFetch'
import { userId } from '@/vault/store/testing/vaultFixtures'
import EntryEditor from '../EntryEditor.vue'

type Routes = Record<string, (request: RoutedRequest) => RouteAnswer | Promise<RouteAnswer>>

/** The server's answer to a create or an update: the sent envelope under the next revision. */
export function echoItem(request: RoutedRequest, collectionId: string, revision: number, body = request.body): Item {
  return {
    id: body.id ?? request.path.split('/')[2],
    collection_id: collectionId,
    revision,
    key_version: body.key_version,
    created_by: userId,
    updated_by: userId,
    created_at: '2026-01-03T00:00:00Z',
    updated_at: '2026-01-03T00:00:00Z',
    encrypted_payload: body.encrypted_payload,
    deleted: false,
  }
}

/**
 * The editor on a device with a real vault store behind a routed fake server that stores what it
 * is sent (creates, updates and moves), unless a test routes a call otherwise.
 */
export async function editorDevice(routes: Routes = {}) {
  const device: Awaited<ReturnType<typeof detailDevice>> = await detailDevice({
    'POST /collections/:id/items': (r) => ({ status: 201, body: echoItem(r, r.path.split('/')[2]!, 1) }),
    'PUT /items/:id': (r) => {
      const entry = device.vault.entryById(r.path.split('/')[2]!)!
      return { body: echoItem(r, entry.collectionId, entry.revision + 1) }
    },
    'POST /items/:id/move': (r) => {
      const entry = device.vault.entryById(r.path.split('/')[2]!)!
      return { body: { tombstone: { ...echoItem(r, entry.collectionId, entry.revision + 1, { id: entry.id }), deleted: true, encrypted_payload: null }, item: echoItem(r, r.body.target_collection_id, 1, r.body.new_item) } }
    },
    ...routes,
  })
  await device.addEntries()
  await device.router.push('/alle')

  function mountEditor(props: InstanceType<typeof EntryEditor>['$props']) {
    return mount(EntryEditor, { props, attachTo: document.body, global: { plugins: [device.pinia, i18n, device.router] } })
  }

  async function mountEdit(entryId: string, extra: Partial<InstanceType<typeof EntryEditor>['$props']> = {}) {
    const entry = device.vault.entryById(entryId)
    if (!entry || entry.state.kind !== 'ok') throw new Error('no readable entry')
    const view = mountEditor({ mode: 'edit', type: entry.state.payload.type as 'password', collectionId: entry.collectionId, entry: entry as never, ...extra })
    await flushPromises()
    return view
  }

  return { ...device, mountEditor, mountEdit }
}

export const field = (label: string) => {
  const labelElement = [...document.querySelectorAll('label')].find((element) => element.textContent?.trim().startsWith(label))
  const id = labelElement?.getAttribute('for')
  const input = id ? document.getElementById(id) : null
  if (!(input instanceof HTMLInputElement)) throw new Error(`no field ${label}`)
  return input
}

export function typeInto(input: HTMLInputElement | HTMLTextAreaElement, text: string): void {
  input.value = text
  input.dispatchEvent(new Event('input', { bubbles: true }))
}

export function press(target: EventTarget, key: string, extra: KeyboardEventInit = {}): KeyboardEvent {
  const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...extra })
  target.dispatchEvent(event)
  return event
}

export const buttonNamed = (name: string) => {
  const button = [...document.querySelectorAll('button')].find((element) => element.textContent?.trim() === name || element.getAttribute('aria-label') === name)
  if (!button) throw new Error(`no button ${name}`)
  return button
}

export const dialogTitle = () => document.querySelector('[role=dialog] h2')?.textContent ?? null
