// Key renewal of a shared collection with 5,000 entries, client and server together: the page's
// own vault store (in Node) renews the key of Ada's "Team", which Ben shares, against the real
// server. Prints the whole renewal and its parts: re-encryption of every entry on the client,
// the rotation request (upload, the server's check and commit in one transaction) and the sync
// that brings the new key version back. Exits non-zero only when it breaks.
import { ADA, seedLibraryVault } from '../../tests/e2e/support/libraryVault'
import { startFastServer } from '../../tests/e2e/support/serverProcess'
import { createServerDevice } from '@/core/testing/deviceTestBed'
import { newUuid } from '@/vault/crypto/ids'
import { buildEntryRecord } from '@/vault/records/buildEntryRecord'
import { sealEntry } from '@/vault/records/sealEntry'

const entries = Number(process.env.ROTATION_BENCH_ENTRIES ?? 5_000)
const ms = (value: number) => `${value.toFixed(0)} ms`

async function main(): Promise<void> {
  const server = await startFastServer()
  try {
    const vault = await seedLibraryVault(server)
    const ada = await createServerDevice(server.baseUrl)
    await ada.session.login(ADA.email, ADA.password, 'Bench')
    await ada.vault.syncNow()
    const key = ada.services.keyRing.collectionKey(vault.teamId)!
    const seeding = Date.now()
    let next = 0
    const store = async () => {
      while (next < entries) {
        const i = next++
        const record = buildEntryRecord({ type: 'password', title: `Konto ${i}`, username: `person${i}`, password: `pw-${i}-Team`, urls: [`https://dienst${i % 50}.example.org`] })
        const id = newUuid()
        await ada.services.api.createItem(vault.teamId, id, { key_version: key.version, encrypted_payload: sealEntry(key.key, record, id, vault.teamId) })
      }
    }
    await Promise.all(Array.from({ length: 6 }, store))
    await ada.vault.syncNow()
    const total = ada.vault.itemsOf(vault.teamId).length
    console.log(`rotation: seeded ${total} entries into a collection of ${ada.vault.collectionById(vault.teamId)!.members.length} members in ${((Date.now() - seeding) / 1000).toFixed(1)} s`)

    // The request is timed where the store sends it; re-encryption ends with the last progress report.
    const api = ada.services.api
    const send = api.rotateKey.bind(api)
    let request = { start: NaN, end: NaN, bytes: 0 }
    api.rotateKey = async (id, rotation) => {
      request = { start: performance.now(), end: NaN, bytes: JSON.stringify(rotation).length }
      try {
        return await send(id, rotation)
      } finally {
        request.end = performance.now()
      }
    }
    let firstProgress = NaN
    let lastProgress = NaN
    const started = performance.now()
    await ada.vault.rotateKey(vault.teamId, (done, all) => {
      if (Number.isNaN(firstProgress)) firstProgress = performance.now()
      if (done === all) lastProgress = performance.now()
    })
    const finished = performance.now()
    const version = ada.vault.collectionById(vault.teamId)!.keyVersion
    console.log(`rotation: ${total} entries, key version ${key.version} → ${version}`)
    console.log(`rotation: total ${ms(finished - started)}`)
    console.log(`rotation:   sync and checks before re-encrypting ${ms(firstProgress - started)}`)
    console.log(`rotation:   re-encryption ${ms(lastProgress - firstProgress)} (${((lastProgress - firstProgress) / total).toFixed(2)} ms per entry)`)
    console.log(`rotation:   request (upload, server check and commit) ${ms(request.end - request.start)}, ${(request.bytes / 1_048_576).toFixed(1)} MB`)
    console.log(`rotation:   sync after the commit ${ms(finished - request.end)}`)
  } finally {
    await server.stop()
  }
}

main().catch((error: unknown) => {
  console.error(`rotation benchmark broke: ${error instanceof Error ? (error.stack ?? error.message) : String(error)}`)
  process.exitCode = 1
})
