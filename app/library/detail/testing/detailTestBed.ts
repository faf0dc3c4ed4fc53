import { mount } from '@vue/test-utils'
import { createMemoryHistory, createRouter } from 'vue-router'
import type { Item, Member } from '@/core/api/endpoints/wireTypes'
import { createDevice } from '@/core/testing/deviceTestBed'
import { i18n } from '@/i18n/i18n'
import { generateSymmetricKey } from '@/vault/crypto/envelope'
import { newUuid } from '@/vault/crypto/ids'
import { buildEntryRecord } from '@/vault/records/buildEntryRecord'
import type { EntryDraft, EntryRecord } from '@/vault/records/entryRecord'
import { sealEntry } from '@/vault/records/sealEntry'
import { errorAnswer, routedFetch, type RouteAnswer, type RoutedRequest } from '@/vault/store/testing/routedFetch'
import { collectionFor, openRing, syncAnswer, userId } from '@/vault/store/testing/vaultFixtures'
import EntryDetail from '../EntryDetail.vue'

type Routes = Record<string, (request: RoutedRequest) => RouteAnswer | Promise<RouteAnswer>>

export interface EntrySpec {
  collection?: 'own' | 'team' | 'reading'
  draft?: Partial<EntryDraft>
  /** Fields set on the built record as stored (history, change time, a foreign type, …). */
  stored?: Partial<EntryRecord>
  damaged?: boolean
}

const member = (name: string, role: Member['role'], status: Member['status'] = 'active'): Member => ({
  user_id: newUuid(),
  name,
  email: `${name.toLowerCase()}@example.org`,
  public_key: 'AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8',
  role,
  status,
})

/**
 * A signed-in device with a real vault store behind a routed fake server: the personal
 * collection, a shared one the user owns and a shared one the user may only read.
 */
export async function detailDevice(routes: Routes = {}) {
  let answer = syncAnswer()
  let offline = false
  // As the real server: a device that already holds the latest revision hears of no changes.
  const sync = (request: RoutedRequest): RouteAnswer => {
    if (offline) return new TypeError('Failed to fetch')
    if (Number(request.query.get('since')) >= answer.revision) return { body: syncAnswer({ revision: answer.revision }) }
    return { body: answer }
  }
  const server = routedFetch({ 'GET /sync': sync, 'PUT /favorites': () => errorAnswer(403, 'forbidden'), ...routes })
  const device = await createDevice(server.fetch)
  const publicKey = openRing(device.services.keyRing)
  const me: Member = { ...member('Ada Lovelace', 'owner'), user_id: userId, public_key: publicKey }
  const collections = {
    own: collectionFor(publicKey, 'Privat', { personal: true }),
    team: collectionFor(publicKey, 'Team'),
    reading: collectionFor(publicKey, 'Familie'),
  }
  const resources = [
    collections.own.resource({ members: [me] }),
    collections.team.resource({ members: [me, member('Grace Hopper', 'editor'), member('Alan Turing', 'reader'), member('Noch Offen', 'reader', 'pending')] }),
    collections.reading.resource({ my_role: 'reader', members: [{ ...me, role: 'reader' }, member('Linus Owner', 'owner')] }),
  ]
  const vault = device.vault()

  async function addEntries(...specs: EntrySpec[]): Promise<string[]> {
    const items: Item[] = specs.map((spec) => {
      const fixture = collections[spec.collection ?? 'own']
      const id = newUuid()
      const record = { ...buildEntryRecord({ type: 'password', title: 'Bank', ...spec.draft }), ...spec.stored } as EntryRecord
      const key = spec.damaged ? generateSymmetricKey() : fixture.key
      return fixture.item('x', { id, encrypted_payload: sealEntry(key, record, id, fixture.id) })
    })
    answer = syncAnswer({ revision: answer.revision + 1, collections: resources, items })
    await vault.syncNow()
    return items.map((item) => item.id)
  }

  async function goOffline(): Promise<void> {
    offline = true
    await vault.syncNow()
  }

  const router = createRouter({
    history: createMemoryHistory(),
    routes: ['/alle/:entryId?', '/suche/:entryId?', '/eintrag/:entryId/bearbeiten'].map((path, index) => ({
      path,
      name: ['all', 'search', 'entry-edit'][index]!,
      component: { template: '<div />' },
    })),
  })

  async function mountDetail(entryId: string, reuseCount = 0) {
    await router.push({ name: 'all', params: { entryId } })
    return mount(EntryDetail, {
      props: { entry: vault.entryById(entryId)!, reuseCount },
      attachTo: document.body,
      global: { plugins: [device.pinia, i18n, router] },
    })
  }

  return { ...device, vault, collections, addEntries, goOffline, mountDetail, router, log: server.log }
}
