import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { ItemConflictError } from '@/vault/errors/appError'
import { createServerDevice, startTwoDevices, type ServerDevice } from '@/core/testing/deviceTestBed'
import { useAccountStore } from '@/settings/account/accountStore'
import type { ReferenceServer } from '@/core/api/testing/referenceServer'

// One user on two devices, driven through the session and vault stores against the real server.
const EMAIL = 'ada@example.org'
const PASSWORD = 'correct horse battery staple'

let server: ReferenceServer
let laptop: ServerDevice
let desktop: ServerDevice

const titleOf = (entry: { state: { kind: string; payload?: { title: string } } } | undefined) => entry?.state.payload?.title

beforeAll(async () => {
  ;({ server, laptop, desktop } = await startTwoDevices({ name: 'Ada', email: EMAIL, password: PASSWORD }))
}, 60_000)

afterAll(async () => {
  await server?.stop()
})

describe('two devices of one user', () => {
  it('see each other\'s entries; a stale save conflicts and accepting shows the other version', async () => {
    const personal = laptop.vault.collections.find((c) => c.isPersonal)!
    expect(personal.state).toMatchObject({ kind: 'ok', name: 'Privat' })
    const created = await laptop.vault.createItem(personal.id, { type: 'password', title: 'Bank', password: 'eins' })
    await desktop.vault.syncNow()
    expect(titleOf(desktop.vault.entryById(created.id))).toBe('Bank')

    await laptop.vault.updateItem(created.id, { type: 'password', title: 'Bank (Laptop)', password: 'zwei' })
    const conflict = await desktop.vault.updateItem(created.id, { type: 'password', title: 'Bank (Desktop)' }).catch((e: unknown) => e)
    expect(conflict).toBeInstanceOf(ItemConflictError)
    const accepted = await desktop.vault.acceptCurrent(conflict as ItemConflictError)
    expect(titleOf(accepted)).toBe('Bank (Laptop)')
  })

  it('delete on one device removes the entry on the other; a restore brings it back', async () => {
    const personal = laptop.vault.collections.find((c) => c.isPersonal)!
    const entry = await laptop.vault.createItem(personal.id, { type: 'note', title: 'Notiz', notes: 'Hallo' })
    await desktop.vault.syncNow()
    await desktop.vault.deleteItem(entry.id)
    await laptop.vault.syncNow()
    expect(laptop.vault.entryById(entry.id)).toBeUndefined()
    const restored = await laptop.vault.restoreItem(personal.id, entry.id)
    await desktop.vault.syncNow()
    expect([titleOf(restored), titleOf(desktop.vault.entryById(entry.id))]).toEqual(['Notiz', 'Notiz'])
  })

  it('merges favorites from both devices and keeps one across a move to another collection', async () => {
    const personal = laptop.vault.collections.find((c) => c.isPersonal)!
    const team = await laptop.vault.createCollection('Team', '#3B82C4')
    const a = await laptop.vault.createItem(personal.id, { type: 'password', title: 'A' })
    const b = await laptop.vault.createItem(personal.id, { type: 'password', title: 'B' })
    await desktop.vault.syncNow()
    await laptop.vault.setFavorite(a.id, true)
    await desktop.vault.setFavorite(b.id, true)
    await laptop.vault.syncNow()
    expect([laptop.vault.isFavorite(a.id), laptop.vault.isFavorite(b.id)]).toEqual([true, true])

    const moved = await laptop.vault.updateItem(a.id, { type: 'password', title: 'A' }, team.id)
    await desktop.vault.syncNow()
    expect([desktop.vault.isFavorite(moved.id), desktop.vault.isFavorite(a.id), desktop.vault.entryById(moved.id)?.collectionId]).toEqual([true, false, team.id])
  })

  it('locks to no key and no decrypted entry, unlocks from the local copy, and sign-out wipes it', async () => {
    const count = desktop.vault.entries.length
    await desktop.session.lock()
    expect([desktop.services.keyRing.isOpen, desktop.services.keyRing.collectionKeyCount, desktop.vault.entries.length]).toEqual([false, 0, 0])
    await desktop.session.unlock(PASSWORD)
    expect(desktop.vault.entries.length).toBe(count)
    await expect(desktop.session.signOut()).resolves.toBe(true)
    expect(await desktop.services.database.readSession()).toEqual({ session: undefined, account: undefined })
    expect((await desktop.services.database.readVault()).items).toEqual([])
    expect(desktop.session.status).toBe('signed_out')
  })

  it('changes the master password, keeps the profile, and the recovery words open the account on a new device', async () => {
    const account = laptop.use(useAccountStore)
    const words = await account.revealRecoveryWords(PASSWORD)
    await account.changeMasterPassword(PASSWORD, 'ein ganz neues Passwort')
    await expect(account.verifyPassword(PASSWORD)).rejects.toMatchObject({ code: 'wrong_password' })
    await expect(account.verifyPassword('ein ganz neues Passwort')).resolves.toEqual(expect.any(String))
    await account.updateProfile({ language: 'en' })
    expect(laptop.session.account?.language).toBe('en')

    const phone = await createServerDevice(server.address)
    await phone.session.recover(EMAIL, words, 'noch ein anderes Passwort', 'Phone')
    await phone.vault.syncNow()
    expect([phone.session.status, phone.vault.entries.length]).toEqual(['unlocked', laptop.vault.entries.length])
  })
})
