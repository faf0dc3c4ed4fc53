// A vault for the library suites, written by the page's own stores in node against the real server:
// the first administrator Ada with entries of both types, tags, websites and a one-time code in
// two collections, one of them shared with Ben, who joined through Ada's invitation.
import './pageAccounts'
import { INVITATION_LINK, waitForMail } from './outbox'
import type { RunningServer } from './serverProcess'

export const ADA = { name: 'Ada', email: 'ada@example.org', password: 'Adas langes Masterpasswort' }
export const BEN = { name: 'Ben', email: 'ben@example.org', password: 'Bens eigenes Masterpasswort' }

/** RFC 6238's SHA-1 test key ("12345678901234567890") in Base32. */
export const TOTP_SECRET = 'GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ'

export interface LibraryVault {
  personalId: string
  teamId: string
  familyId: string
  ids: { github: string; bank: string; wlan: string; recipe: string; damaged: string; router: string }
}

async function storeDevice(baseUrl: string) {
  const { createServerDevice } = await import('@/core/testing/deviceTestBed')
  return createServerDevice(baseUrl)
}

/** Seeds the vault; the server must send mail to its outbox (the suites' default). */
export async function seedLibraryVault(server: RunningServer): Promise<LibraryVault> {
  const ada = await storeDevice(server.baseUrl)
  await (await ada.session.prepareSetup({ ...ADA, deviceName: 'Seed' })).submit()
  await ada.vault.syncNow()
  const personalId = ada.vault.collections.find((collection) => collection.isPersonal)!.id
  const team = await ada.vault.createCollection('Team', '#1D4ED8')
  const family = await ada.vault.createCollection('Familie', '#0E6E6A')

  const recipe = await ada.vault.createItem(personalId, {
    type: 'note',
    title: 'Rezept Käsespätzle',
    notes: 'Zutaten:\n- Mehl\n- Eier\n\nSiehe [Omas Buch](https://example.org/buch).',
    tags: ['kochen'],
  })
  const bank = await ada.vault.createItem(personalId, {
    type: 'password',
    title: 'Sparkasse',
    username: 'ada.lovelace',
    password: 'kurz',
    urls: ['sparkasse.de'],
    tags: ['finanzen'],
  })
  const github = await ada.vault.createItem(personalId, {
    type: 'password',
    title: 'GitHub',
    username: 'ada@example.org',
    password: 'Lange-sichere-Passphrase-2026!',
    urls: ['https://github.com/login', 'ftp://files.example.org'],
    totp: TOTP_SECRET,
    tags: ['arbeit', 'code', 'entwicklung', 'open-source'],
  })
  const wlan = await ada.vault.createItem(team.id, { type: 'password', title: 'WLAN Büro', password: 'Büro-WLAN-2026', tags: ['arbeit'] })
  const router = await ada.vault.createItem(family.id, { type: 'password', title: 'Router Zuhause', username: 'admin', password: 'Lange-sichere-Passphrase-2026!' })
  await ada.vault.setFavorite(github.id, true)
  const damaged = await writeDamagedItem(ada, personalId)

  const ben = await joinThroughInvitation(server, ada, team.id, BEN, 'editor')
  await ben.vault.syncNow()
  return { personalId, teamId: team.id, familyId: family.id, ids: { github: github.id, bank: bank.id, wlan: wlan.id, recipe: recipe.id, damaged, router: router.id } }
}

type StoreDevice = Awaited<ReturnType<typeof storeDevice>>

/**
 * `inviter` invites `person` (who has no account yet) into `collectionId`; the person signs up from
 * the mailed link on a device of their own, and the inviter's next sync hands them the key.
 */
export async function joinThroughInvitation(
  server: RunningServer,
  inviter: StoreDevice,
  collectionId: string,
  person: { name: string; email: string; password: string },
  role: 'reader' | 'editor' | 'owner',
): Promise<StoreDevice> {
  const invitation = await inviter.sharing.invite(collectionId, person.email, role, person.name)
  if (invitation.kind !== 'invited') throw new Error(`${person.name} was not invited: ${invitation.kind}`)
  const { match } = await waitForMail(server.dataDir, person.email, INVITATION_LINK)
  const device = await storeDevice(server.baseUrl)
  await (await device.session.prepareInvitation(match[2]!, { name: person.name, password: person.password, deviceName: 'Seed' })).submit()
  await inviter.vault.syncNow()
  return device
}

/** An item whose envelope no key of the vault opens: the page must show it as damaged. */
async function writeDamagedItem(device: Awaited<ReturnType<typeof storeDevice>>, collectionId: string): Promise<string> {
  const { generateSymmetricKey, sealEnvelope } = await import('@/vault/crypto/envelope')
  const { newUuid } = await import('@/vault/crypto/ids')
  const { envelopeLabels } = await import('@/vault/crypto/labels')
  const id = newUuid()
  const foreignKey = generateSymmetricKey()
  const envelope = sealEnvelope(foreignKey, new TextEncoder().encode('{"v":1}'), envelopeLabels.item(id, collectionId))
  await device.services.api.createItem(collectionId, id, { key_version: device.vault.collectionById(collectionId)!.keyVersion, encrypted_payload: envelope })
  return id
}
