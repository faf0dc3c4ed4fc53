import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { isApiError } from '@/core/api/apiError'
import { FAST_TEST_CONFIG, invitationTokenIn, startReferenceServer, type ReferenceServer } from '@/core/api/testing/referenceServer'
import type { CollectionRole } from '@/core/api/endpoints/wireTypes'
import { ItemConflictError, NotAllowedError, NotFoundError } from '@/vault/errors/appError'
import { createServerDevice, type ServerDevice } from '@/core/testing/deviceTestBed'
import type { EntryView } from '@/vault/store/views'

// Two people sharing collections, each on a device of their own, driven through the session,
// vault and sharing stores against the real server. The cases build on each other in order.
const ADA = { name: 'Ada', email: 'ada@example.org', password: 'Adas langes Masterpasswort' }
const BEN = { name: 'Ben', email: 'ben@example.org', password: 'Bens eigenes Masterpasswort' }
const CLEO = { name: 'Cleo', email: 'cleo@example.org', password: 'Cleos geheimes Masterpasswort' }

let server: ReferenceServer
let ada: ServerDevice
let ben: ServerDevice
let welcomeId: string
let teamId: string
let wlanId: string

const titleOf = (entry: EntryView | undefined) => (entry?.state.kind === 'ok' ? entry.state.payload.title : entry?.state.kind)
const userIdOf = (device: ServerDevice) => device.session.account!.id
const titlesIn = (device: ServerDevice, collectionId: string) => device.vault.itemsOf(collectionId).map(titleOf).sort()

/** Ada's invitation by mail; the token of the link in it. */
async function inviteByMail(collectionId: string, person: typeof BEN, role: CollectionRole): Promise<string> {
  const result = await ada.sharing.invite(collectionId, person.email, role, person.name)
  expect(result).toMatchObject({ kind: 'invited', invitation: { email: person.email, role, status: 'pending', mail_sent: true } })
  return invitationTokenIn(server.mailsTo(person.email).at(-1)!)
}

/** The person follows the link on a new device and creates their account there. */
async function accept(token: string, person: typeof BEN): Promise<ServerDevice> {
  const device = await createServerDevice(server.address)
  await (await device.session.prepareInvitation(token, { name: person.name, password: person.password, deviceName: 'Laptop' })).submit()
  return device
}

beforeAll(async () => {
  server = await startReferenceServer({ config: FAST_TEST_CONFIG })
  ada = await createServerDevice(server.address)
  await (await ada.session.prepareSetup({ ...ADA, deviceName: 'Laptop' })).submit()
  welcomeId = (await ada.vault.createCollection('Willkommen', '#3B82C4')).id
  await ada.vault.createItem(welcomeId, { type: 'note', title: 'Hausordnung', notes: 'Bitte Schuhe aus.' })
}, 60_000)

afterAll(async () => {
  await server?.stop()
})

describe('two people sharing through the stores', () => {
  it('an invited person joins; the owner\'s next sync hands over the key and the person reads the entries', async () => {
    // Locked, Ada's device cannot sync in the background: the grant waits until she is back.
    const token = await inviteByMail(welcomeId, BEN, 'reader')
    await ada.session.lock()
    ben = await accept(token, BEN)
    await ben.vault.syncNow()
    expect(ben.vault.collectionById(welcomeId)).toMatchObject({ myStatus: 'pending', myRole: 'reader', state: { kind: 'pending' } })
    expect([ben.vault.itemsOf(welcomeId).length, ben.services.keyRing.collectionKey(welcomeId)]).toEqual([0, undefined])

    await ada.session.unlock(ADA.password)
    await ada.vault.syncNow()
    expect(ada.vault.pendingGrants).toEqual([])
    await ben.vault.syncNow()
    expect(ben.vault.collectionById(welcomeId)).toMatchObject({ myStatus: 'active', state: { kind: 'ok', name: 'Willkommen' } })
    expect(titlesIn(ben, welcomeId)).toEqual(['Hausordnung'])
  })

  it('Ada finds Ben, compares the key-check code and adds him as reader; he reads but cannot change', async () => {
    const team = await ada.vault.createCollection('Team', '#D9822B')
    teamId = team.id
    wlanId = (await ada.vault.createItem(teamId, { type: 'password', title: 'WLAN', password: 'geheim' })).id
    expect(await ada.sharing.invite(teamId, BEN.email, 'reader')).toMatchObject({ kind: 'existing_user', user: { id: userIdOf(ben) } })

    const found = (await ada.sharing.lookupUser(` ${BEN.email} `))!
    expect(found).toMatchObject({ id: userIdOf(ben), name: 'Ben' })
    // The code Ada reads out is the one Ben's device shows for his own key.
    expect(ada.sharing.fingerprintOf(found.public_key)).toEqual(ben.sharing.ownFingerprint(ben.session.account!.public_key))
    await ada.sharing.confirmFingerprint(found.id, found.public_key)
    expect(ada.sharing.isConfirmed(found.id, found.public_key)).toBe(true)

    const shared = await ada.sharing.addMember(teamId, found, 'reader')
    expect(shared.members).toContainEqual(expect.objectContaining({ user_id: found.id, role: 'reader', status: 'active' }))
    await ben.vault.syncNow()
    expect(ben.vault.collectionById(teamId)).toMatchObject({ myRole: 'reader', state: { kind: 'ok', name: 'Team' } })
    const wlan = ben.vault.entryById(wlanId)
    expect(wlan?.state).toMatchObject({ kind: 'ok', payload: { title: 'WLAN', password: 'geheim' } })
    expect(ben.vault.canWrite(teamId)).toBe(false)
    await expect(ben.vault.updateItem(wlanId, { type: 'password', title: 'WLAN neu' })).rejects.toBeInstanceOf(NotAllowedError)
  })

  it('as editor Ben changes an entry and Ada sees it; a stale edit conflicts and accepting shows his version', async () => {
    await ada.sharing.changeRole(teamId, userIdOf(ben), 'editor')
    await ben.vault.syncNow()
    expect([ben.vault.roleOf(teamId), ben.vault.canWrite(teamId), ben.vault.canManage(teamId)]).toEqual(['editor', true, false])

    await ben.vault.updateItem(wlanId, { type: 'password', title: 'WLAN Büro', password: 'geheim' })
    await ada.vault.syncNow()
    expect(ada.vault.entryById(wlanId)?.state).toMatchObject({ kind: 'ok', updatedBy: userIdOf(ben), payload: { title: 'WLAN Büro' } })

    await ben.vault.updateItem(wlanId, { type: 'password', title: 'WLAN 5 GHz', password: 'geheim' })
    const conflict = await ada.vault.updateItem(wlanId, { type: 'password', title: 'WLAN Gäste' }).catch((error: unknown) => error)
    expect(conflict).toBeInstanceOf(ItemConflictError)
    expect(titleOf(await ada.vault.acceptCurrent(conflict as ItemConflictError))).toBe('WLAN 5 GHz')
    expect(titleOf(ada.vault.entryById(wlanId))).toBe('WLAN 5 GHz')
  })

  it('keeps favorites per person, also on an entry both of them see', async () => {
    const printerId = (await ben.vault.createItem(teamId, { type: 'note', title: 'Drucker', notes: 'Raum 2' })).id
    await ada.vault.syncNow()
    await ada.vault.setFavorite(wlanId, true)
    await ben.vault.setFavorite(printerId, true)
    await Promise.all([ada.vault.syncNow(), ben.vault.syncNow()])
    expect([ada.vault.isFavorite(wlanId), ada.vault.isFavorite(printerId)]).toEqual([true, false])
    expect([ben.vault.isFavorite(wlanId), ben.vault.isFavorite(printerId)]).toEqual([false, true])
  })

  it('after Ada renews the key, Ben\'s write with the old key is retried under the new one and both read everything', async () => {
    await ada.vault.rotateKey(teamId)
    expect(ada.vault.collectionById(teamId)?.keyVersion).toBe(2)
    // Ben has not synced since: the server refuses his old key version, his store syncs and retries.
    const after = await ben.vault.createItem(teamId, { type: 'password', title: 'Nach der Erneuerung' })
    expect([ben.vault.collectionById(teamId)?.keyVersion, ben.services.keyRing.collectionKey(teamId)?.version]).toEqual([2, 2])
    await ada.vault.syncNow()
    expect(titleOf(ada.vault.entryById(after.id))).toBe('Nach der Erneuerung')
    const expected = ['Drucker', 'Nach der Erneuerung', 'WLAN 5 GHz']
    expect([titlesIn(ada, teamId), titlesIn(ben, teamId)]).toEqual([expected, expected])
  })

  it('Ada removes Ben: he loses the collection, its key and its entries; the renewal it asks for keeps Ada working', async () => {
    const removed = await ada.sharing.removeMember(teamId, userIdOf(ben))
    expect(removed.members.map((member) => member.user_id)).not.toContain(userIdOf(ben))
    expect(removed.needsKeyRotation).toBe(true)

    await ben.vault.syncNow()
    expect([ben.vault.collectionById(teamId), ben.vault.itemsOf(teamId), ben.services.keyRing.collectionKey(teamId)]).toEqual([undefined, [], undefined])
    expect((await ben.services.database.readVault()).items.filter((item) => item.collection_id === teamId)).toEqual([])
    const refused = await ben.services.api.getCollection(teamId).catch((error: unknown) => error)
    expect(isApiError(refused) && [403, 404].includes(refused.status)).toBe(true)
    await expect(ben.vault.createItem(teamId, { type: 'note', title: 'Zu spät' })).rejects.toBeInstanceOf(NotFoundError)

    await ada.vault.rotateKey(teamId)
    expect(ada.vault.collectionById(teamId)).toMatchObject({ keyVersion: 3, needsKeyRotation: false })
    await ada.vault.createItem(teamId, { type: 'note', title: 'Nur für Ada' })
    expect(titlesIn(ada, teamId)).toEqual(['Drucker', 'Nach der Erneuerung', 'Nur für Ada', 'WLAN 5 GHz'])
    // Where Ben still belongs, nothing changed for him.
    await ben.vault.syncNow()
    expect(titlesIn(ben, welcomeId)).toEqual(['Hausordnung'])
  })

  it('Ada adds Ben back: the collection returns to his device with every entry under the current key', async () => {
    await ada.sharing.addMember(teamId, (await ada.sharing.lookupUser(BEN.email))!, 'reader')
    await ben.vault.syncNow()
    expect(ben.vault.collectionById(teamId)).toMatchObject({ keyVersion: 3, myRole: 'reader', state: { kind: 'ok', name: 'Team' } })
    expect(titlesIn(ben, teamId)).toEqual(['Drucker', 'Nach der Erneuerung', 'Nur für Ada', 'WLAN 5 GHz'])
  })
  it('a renewal right after a person joined hands her the key first and then the renewed one', async () => {
    const cleo = await accept(await inviteByMail(teamId, CLEO, 'editor'), CLEO)
    await cleo.vault.syncNow()
    expect(cleo.vault.collectionById(teamId)?.myStatus).toBe('pending')
    // The renewal syncs before it seals, which completes the grant; the new key is then wrapped to Cleo too.
    await ada.vault.rotateKey(teamId)
    await ada.vault.syncNow()
    expect([ada.vault.collectionById(teamId)?.keyVersion, ada.vault.pendingGrants]).toEqual([4, []])
    await cleo.vault.syncNow()
    expect(cleo.vault.collectionById(teamId)).toMatchObject({ keyVersion: 4, myStatus: 'active', myRole: 'editor' })
    expect(titlesIn(cleo, teamId)).toEqual(['Drucker', 'Nach der Erneuerung', 'Nur für Ada', 'WLAN 5 GHz'])
  })
})
