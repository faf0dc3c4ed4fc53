import { describe, expect, it } from 'vitest'
import { computed } from 'vue'
import { buildCollectionMetadata, sealCollectionMetadata } from '@/vault/collections/collectionMetadata'
import { buildEntryRecord } from '@/vault/records/buildEntryRecord'
import { sealEntry } from '@/vault/records/sealEntry'
import { createDevice } from '@/core/testing/deviceTestBed'
import { collectionFor, openRing, strangerPublicKey, syncAnswer, userId } from './testing/vaultFixtures'
import { routedFetch } from './testing/routedFetch'

const titleOf = (entry: { state: { kind: string; payload?: { title: string } } } | undefined) => (entry?.state.kind === 'ok' ? entry.state.payload?.title : undefined)
const member = (user_id: string, name: string, email: string, public_key: string) => ({ user_id, name, email, public_key, role: 'editor' as const, status: 'active' as const })

describe('reading the vault', () => {
  it('sorts, counts, tallies tags, finds people and answers rights', async () => {
    let answer = syncAnswer()
    const device = await createDevice(routedFetch({ 'GET /sync': () => ({ body: answer }) }).fetch)
    const publicKey = openRing(device.services.keyRing)
    const personal = collectionFor(publicKey, 'Privat', { personal: true })
    const zoo = collectionFor(publicKey, 'Zoo')
    const aerzte = collectionFor(publicKey, 'Ärzte')
    const entry = (c: typeof personal, draft: Parameters<typeof buildEntryRecord>[0], at: string) => {
      const item = c.item('x')
      return { ...item, encrypted_payload: sealEntry(c.key, buildEntryRecord(draft, undefined, new Date(at)), item.id, c.id) }
    }
    const ana = member('u-ana', 'Ana', 'ana@example.org', strangerPublicKey())
    const otto = member('u-otto', 'Otto', 'otto@example.org', strangerPublicKey())
    answer = syncAnswer({
      revision: 1,
      collections: [
        zoo.resource({ members: [member(userId, 'Ich', 'me@example.org', publicKey), otto, ana], my_role: 'reader' }),
        aerzte.resource({ members: [ana] }),
        personal.resource({ is_personal: true }),
      ],
      items: [
        entry(personal, { type: 'password', title: 'alt', tags: ['bank', 'arbeit'], totp: 'JBSWY3DPEHPK3PXP' }, '2026-01-01T00:00:00Z'),
        entry(personal, { type: 'note', title: 'neu', tags: ['bank'] }, '2026-03-01T00:00:00Z'),
        entry(zoo, { type: 'password', title: 'mitte', tags: ['Ärger'] }, '2026-02-01T00:00:00Z'),
      ],
    })
    const vault = device.vault()
    await vault.syncNow()
    expect(vault.collections.map((c) => c.state.name)).toEqual(['Privat', 'Ärzte', 'Zoo'])
    expect(vault.entries.map((e) => (e.state.kind === 'ok' ? e.state.payload.title : ''))).toEqual(['neu', 'mitte', 'alt'])
    expect(vault.counts).toEqual({ all: 3, favorites: 0, passwords: 2, notes: 1, totp: 1 })
    expect(vault.allTags).toEqual([{ tag: 'bank', count: 2 }, { tag: 'arbeit', count: 1 }, { tag: 'ärger', count: 1 }])
    expect(vault.knownPeople().map((p) => p.name)).toEqual(['Ana', 'Otto'])
    expect(vault.knownPeople('OTTO@').map((p) => p.user_id)).toEqual(['u-otto'])
    expect([vault.canWrite(zoo.id), vault.canManage(aerzte.id), vault.roleOf(zoo.id), vault.itemsOf(zoo.id).length]).toEqual([false, true, 'reader', 1])
  })

  it('lookups by id follow every publish, so screens that read one collection or entry see its changes', async () => {
    let answer = syncAnswer()
    const device = await createDevice(routedFetch({ 'GET /sync': () => ({ body: answer }) }).fetch)
    const publicKey = openRing(device.services.keyRing)
    const team = collectionFor(publicKey, 'Team')
    const wlan = team.item('WLAN')
    answer = syncAnswer({ revision: 1, collections: [team.resource()], items: [wlan] })
    const vault = device.vault()
    await vault.syncNow()
    const shownName = computed(() => vault.collectionById(team.id)?.state.name)
    const shownTitle = computed(() => titleOf(vault.entryById(wlan.id)))
    expect([shownName.value, shownTitle.value]).toEqual(['Team', 'WLAN'])

    const renamed = sealCollectionMetadata(team.key, buildCollectionMetadata('Büro'), team.id)
    answer = syncAnswer({ revision: 2, collections: [team.resource({ revision: 2, encrypted_metadata: renamed })], items: [team.item('WLAN Büro', { id: wlan.id, revision: 2 })] })
    await vault.syncNow()
    expect([shownName.value, shownTitle.value]).toEqual(['Büro', 'WLAN Büro'])
  })
})
