import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { startTwoDevices, type ServerDevice } from '@/core/testing/deviceTestBed'
import type { ReferenceServer } from '@/core/api/testing/referenceServer'
import { isOkEntry } from '@/vault/store/views'
import { parseCsv } from './csvImport'
import { duplicateKey, planImport } from './importPlan'
import { IMPORT_BATCH, runImport } from './runImport'

// The import through the real vault store against the real server; a second device sees the result.

let server: ReferenceServer
let laptop: ServerDevice
let desktop: ServerDevice

beforeAll(async () => {
  ;({ server, laptop, desktop } = await startTwoDevices())
}, 60_000)

afterAll(async () => {
  await server?.stop()
})

describe('importing into the vault', () => {
  it('creates the new collection and the group collections, and another device sees every entry', async () => {
    const rows = ['title,username,password,url,folder', ...Array.from({ length: IMPORT_BATCH + 3 }, (_, i) => `Eintrag ${i},u${i},p${i},site${i}.example,${i < 2 ? 'Team' : ''}`)]
    const plan = await planImport(await parseCsv(rows.join('\n')), { groups: 'collections', existingKeys: () => new Set() })
    const outcome = await runImport(laptop.vault, plan, { kind: 'new', name: 'Altes Programm' }, () => undefined, () => false)
    expect(outcome).toEqual({ done: IMPORT_BATCH + 3, total: IMPORT_BATCH + 3 })

    await desktop.vault.syncNow()
    const named = (name: string) => desktop.vault.collections.find((c) => c.state.name === name)!
    const keysIn = (name: string) => desktop.vault.itemsOf(named(name).id).filter(isOkEntry).map((entry) => duplicateKey(entry.state.payload)).sort()
    expect(keysIn('Team')).toEqual(plan.filter((row) => row.group === 'Team').map((row) => duplicateKey(row.record!)).sort())
    expect(keysIn('Altes Programm')).toHaveLength(IMPORT_BATCH + 1)
    const one = desktop.vault.itemsOf(named('Altes Programm').id).filter(isOkEntry).find((entry) => entry.state.payload.title === 'Eintrag 5')
    expect(one?.state.payload).toMatchObject({ username: 'u5', password: 'p5', urls: ['https://site5.example'] })
  }, 60_000)
})
