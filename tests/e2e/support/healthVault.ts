// A vault with weak, reused and old passwords, written by the page's own stores in node.
import './pageAccounts'
import type { SignedInApi } from './pageAccounts'
import type { RunningServer } from './serverProcess'

export const CLARA = { name: 'Clara Weber', email: 'clara@example.org', password: 'Claras langes Masterpasswort' }

const DAY_MS = 86_400_000

export interface HealthVault {
  ids: { weak: string; reusedA: string; reusedB: string; old: string; strong: string }
}

export async function seedHealthVault(server: RunningServer): Promise<HealthVault> {
  const { createServerDevice } = await import('@/core/testing/deviceTestBed')
  const clara = await createServerDevice(server.baseUrl)
  await (await clara.session.prepareSetup({ ...CLARA, deviceName: 'Seed' })).submit()
  await clara.vault.syncNow()
  const personal = clara.vault.collections.find((collection) => collection.isPersonal)!.id
  const create = (title: string, password: string) => clara.vault.createItem(personal, { type: 'password', title, username: 'clara', password })
  const weak = await create('Forum', 'password')
  const reusedA = await create('Mailkonto', 'Kiefer-Laterne-Quark-2026')
  const reusedB = await create('Webshop', 'Kiefer-Laterne-Quark-2026')
  const strong = await create('Bank', 'vN7#qL2!xR9@wT4$zK6%')
  const old = await writeOldEntry(clara, personal)
  return { ids: { weak: weak.id, reusedA: reusedA.id, reusedB: reusedB.id, old, strong: strong.id } }
}

/** An entry whose record says it was written 400 days ago: its password has not changed since. */
async function writeOldEntry(device: { services: { api: SignedInApi; keyRing: { collectionKey(id: string): { key: Uint8Array; version: number } | undefined } } }, collectionId: string): Promise<string> {
  const { buildEntryRecord } = await import('@/vault/records/buildEntryRecord')
  const { sealEntry } = await import('@/vault/records/sealEntry')
  const { newUuid } = await import('@/vault/crypto/ids')
  const record = buildEntryRecord({ type: 'password', title: 'Altes Konto', username: 'clara', password: 'Tr0ub4dor&3-Heizung-Garten' }, undefined, new Date(Date.now() - 400 * DAY_MS))
  const key = device.services.keyRing.collectionKey(collectionId)!
  const id = newUuid()
  await device.services.api.createItem(collectionId, id, { key_version: key.version, encrypted_payload: sealEntry(key.key, record, id, collectionId) })
  return id
}
