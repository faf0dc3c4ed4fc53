import { beforeAll, describe, expect, it } from 'vitest'
import { createKdfRunner } from '@/core/kdf/kdfRunner'
import { initSodium } from '@/vault/crypto/sodium'
import type { EntryRecord } from '@/vault/records/entryRecord'
import { exportCandidates } from './candidatesOf'
import { exportCsv } from './csvExport'
import { parseCsv } from './csvImport'
import { openExport, sealExport } from './encryptedExport'
import { planImport } from './importPlan'

const fastKdf = { algorithm: 'argon2id13', opslimit: 1, memlimit: 8 * 1024 * 1024 } as const
const inPage = createKdfRunner(() => {
  throw new Error('no workers here')
})

const password: EntryRecord = {
  v: 1,
  type: 'password',
  title: 'Bank "Nord"; Filiale',
  username: 'ada,lovelace',
  password: '=SUM(A1)+"x"\n;',
  urls: ['https://bank.example/login?a=1,2', 'https://app.bank.example'],
  totp: { secret: 'JBSWY3DPEHPK3PXPJBSWY3DP', algorithm: 'SHA256', digits: 8, period: 60 },
  notes: 'Zeile 1\r\nZeile 2, "zitiert"\n\n  eingerückt',
  tags: ['finanzen', 'wörk'],
  password_history: [{ password: 'alt', changed_at: '2024-02-02T00:00:00.000Z' }],
  password_changed_at: '2025-01-01T00:00:00.000Z',
  created_at: '2023-01-01T00:00:00.000Z',
  updated_at: '2025-06-01T00:00:00.000Z',
  color: '#1D4ED8',
  icon: 'wallet',
  x_future: { kept: true },
}
const note: EntryRecord = {
  v: 1,
  type: 'note',
  title: 'WLAN',
  username: null,
  password: null,
  urls: [],
  totp: null,
  notes: '# Router\n\n- SSID: home',
  tags: ['haus'],
  password_history: [],
  password_changed_at: null,
  created_at: '2022-01-01T00:00:00.000Z',
  updated_at: '2022-01-02T00:00:00.000Z',
  color: '#047857',
}
const collections = [
  { name: 'Privat', color: '#1D4ED8', entries: [password] },
  { name: 'Familie', entries: [note] },
]
const options = { groups: 'collections' as const, existingKeys: () => new Set<string>(), clock: new Date('2026-01-01T00:00:00.000Z') }

beforeAll(() => initSodium())

describe('round trip', () => {
  it('the encrypted export brings back every field of both entry types, collections included', async () => {
    const file = await sealExport(collections, 'Export-Passwort 2026!', { kdf: fastKdf, runner: inPage })
    expect(file).not.toContain('Bank')
    const rows = await planImport(exportCandidates(await openExport(file, 'Export-Passwort 2026!', inPage)), options)
    expect(rows.map((row) => [row.status, row.group])).toEqual([
      ['create', 'Privat'],
      ['create', 'Familie'],
    ])
    expect(rows.map((row) => row.record)).toEqual([password, note])
  })

  it('a wrong password or a changed file opens nothing', async () => {
    const file = await sealExport(collections, 'richtig', { kdf: fastKdf, runner: inPage })
    await expect(openExport(file, 'falsch', inPage)).rejects.toMatchObject({ code: 'wrongPassword' })
    const changed = JSON.parse(file)
    changed.exported_at = 'x'
    changed.payload.c = changed.payload.c.replace(/^./, (c: string) => (c === 'A' ? 'B' : 'A'))
    await expect(openExport(JSON.stringify(changed), 'richtig', inPage)).rejects.toMatchObject({ code: 'wrongPassword' })
    await expect(openExport('{"format":"coffermaster-export","version":1,"kdf":{}}', 'richtig', inPage)).rejects.toMatchObject({ code: 'badExport' })
  })

  it('the CSV export reads back to the same fields, except dates and password history', async () => {
    const rows = await planImport(await parseCsv(exportCsv(collections).replace(/^\uFEFF/, '')), options)
    const carried = (record: EntryRecord | null) => {
      const { password_history, password_changed_at, created_at, updated_at, x_future, ...rest } = record!
      return rest
    }
    expect(rows.map((row) => row.group)).toEqual(['Privat', 'Familie'])
    expect(rows.map((row) => carried(row.record))).toEqual([carried(password), carried(note)])
  })
})
