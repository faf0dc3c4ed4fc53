// coffermaster-cli against the real server and a vault written by the page's own modules: two
// accounts, a shared collection, both entry types with every field, one-time codes, entries the
// page's builder cannot make (a field of a newer client) and one deliberately damaged entry. The
// program must read all of it field for field as the page reads it, agree with the page's
// one-time codes, and report each kind of failure with its exit code.
import { spawn } from 'node:child_process'
import { mkdtempSync, rmSync, statSync } from 'node:fs'
import { createServer } from 'node:net'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { fileURLToPath } from 'node:url'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { FAST_TEST_CONFIG, invitationTokenIn, startReferenceServer, type ReferenceServer } from '@/core/api/testing/referenceServer'
import { createServerDevice, type ServerDevice } from '@/core/testing/deviceTestBed'
import { newUuid } from '@/vault/crypto/ids'
import { buildEntryRecord } from '@/vault/records/buildEntryRecord'
import type { EntryRecord, TotpSecret } from '@/vault/records/entryRecord'
import { sealEntry } from '@/vault/records/sealEntry'
import { isOkEntry } from '@/vault/store/views'
import { computeTotp } from '@/vault/totp/totpCode'

const CLI = process.env.COFFERMASTER_CLI_BIN ?? fileURLToPath(new URL('../../build/coffermaster-cli', import.meta.url))
const ADA = { email: 'ada@example.org', password: 'Ada’s long passphrase' }
const BOB = { email: 'bob@example.org', password: 'Bäume wachsen langsam' }

interface Run {
  code: number
  stdout: string
  stderr: string
}

let server: ReferenceServer
let ada: ServerDevice
let bob: ServerDevice
let home: string
const ids = {} as Record<'github' | 'tram' | 'bobMail' | 'database' | 'teamMail' | 'runbook' | 'future', string>
let damagedId: string
let seededRevision: number

/**
 * The program in its own session without a controlling terminal (so it can never stop to ask),
 * with its folders in a temporary home. `input` is its standard input.
 */
function cli(args: string[], input = ''): Promise<Run> {
  return new Promise((resolve, reject) => {
    const child = spawn(CLI, args, {
      detached: true,
      env: { PATH: process.env.PATH, HOME: home, XDG_CONFIG_HOME: join(home, 'config'), XDG_RUNTIME_DIR: join(home, 'run') },
      stdio: ['pipe', 'pipe', 'pipe'],
    })
    let stdout = ''
    let stderr = ''
    child.stdout.setEncoding('utf8').on('data', (chunk: string) => (stdout += chunk))
    child.stderr.setEncoding('utf8').on('data', (chunk: string) => (stderr += chunk))
    child.once('error', reject)
    child.once('close', (code) => resolve({ code: code ?? -1, stdout, stderr }))
    child.stdin.end(input)
  })
}

/** A reading command that derives the keys itself from the password on standard input. */
const read = (args: string[]) => cli([...args, '--password-stdin'], `${BOB.password}\n`)
const json = <T>(run: Run): T => {
  expect(run, run.stderr).toMatchObject({ code: 0 })
  return JSON.parse(run.stdout) as T
}

function pageRecords(): Map<string, EntryRecord> {
  return new Map(bob.vault.entries.filter(isOkEntry).map((entry) => [entry.id, entry.state.payload]))
}

async function closedPort(): Promise<number> {
  const probe = createServer()
  await new Promise<void>((resolve) => probe.listen(0, '127.0.0.1', resolve))
  const port = (probe.address() as { port: number }).port
  await new Promise((resolve) => probe.close(resolve))
  return port
}

beforeAll(async () => {
  home = mkdtempSync(join(tmpdir(), 'coffermaster-cli-'))
  server = await startReferenceServer({ config: FAST_TEST_CONFIG })
  ada = await createServerDevice(server.address)
  await (await ada.session.prepareSetup({ name: 'Ada', ...ADA, deviceName: 'Laptop' })).submit()
  const team = await ada.vault.createCollection('Team', '#3B82C4')
  await ada.sharing.invite(team.id, BOB.email, 'reader')
  bob = await createServerDevice(server.address)
  const [mail] = server.mailsTo(BOB.email)
  await (await bob.session.prepareInvitation(invitationTokenIn(mail!), { name: 'Bob', password: BOB.password })).submit()
  await ada.vault.syncNow() // Ada's device hands Bob the collection's key
  await bob.vault.syncNow()
  const personal = bob.vault.collections.find((c) => c.isPersonal)!

  const github = {
    type: 'password',
    title: 'GitHub',
    username: 'bob',
    password: 'first',
    urls: ['github.com', 'https://gist.github.com'],
    totp: 'otpauth://totp/GitHub:bob?secret=JBSWY3DPEHPK3PXP&issuer=GitHub',
    notes: '# Recovery\n- codes in the **safe**',
    tags: ['#Work', 'dev'],
    color: '#c0352b',
    icon: 'key-round',
  }
  ids.github = (await bob.vault.createItem(personal.id, github)).id
  await bob.vault.updateItem(ids.github, { ...github, password: 'second' })
  await bob.vault.updateItem(ids.github, { ...github, password: 'third' })
  ids.tram = (await bob.vault.createItem(personal.id, { type: 'note', title: 'Straßenbahn', notes: 'Abo Nummer 42\nZweite Zeile', tags: ['reise'] })).id
  ids.bobMail = (await bob.vault.createItem(personal.id, { type: 'password', title: 'Mail', username: 'bob@example.org', password: 'bob-mail' })).id
  const database = {
    type: 'password',
    title: 'Database',
    username: 'deploy',
    password: 'db-secret-ü $HOME `x`',
    urls: ['postgres://db.internal:5432/app'],
    totp: { secret: 'GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZA', algorithm: 'SHA256', digits: 8, period: 60 } as TotpSecret,
    tags: ['ops'],
  }
  ids.database = (await ada.vault.createItem(team.id, database)).id
  ids.teamMail = (await ada.vault.createItem(team.id, { type: 'password', title: 'Mail', username: 'team@example.org', password: 'team-mail' })).id
  ids.runbook = (await ada.vault.createItem(team.id, { type: 'note', title: 'Runbook', notes: '1. restart\n2. pray', tags: ['ops'] })).id

  // What the page's builder never writes but a newer page might: a field this version does not know.
  const key = bob.services.keyRing.collectionKey(personal.id)!
  ids.future = newUuid()
  const future = { ...buildEntryRecord({ type: 'password', title: 'Future', password: 'f' }), passkeys: [{ rp: 'example.org' }] }
  await bob.services.api.createItem(personal.id, ids.future, { key_version: key.version, encrypted_payload: sealEntry(key.key, future, ids.future, personal.id) })
  // Sealed for another item: it is stored, and it never opens.
  damagedId = newUuid()
  const broken = sealEntry(key.key, buildEntryRecord({ type: 'password', title: 'Broken' }), newUuid(), personal.id)
  await bob.services.api.createItem(personal.id, damagedId, { key_version: key.version, encrypted_payload: broken })
  await bob.vault.syncNow()
  seededRevision = (await bob.services.api.sync(0)).revision
}, 120_000)

afterAll(async () => {
  await cli(['lock'])
  await server?.stop()
  rmSync(home, { recursive: true, force: true })
})

describe('coffermaster-cli reading the vault the page wrote', () => {
  it('signs in only with the right password and keeps the token for the user alone', async () => {
    const login = (password: string) => cli(['login', '--server', server.address, '--email', ' BOB@example.org ', '--password-stdin'], `${password}\n`)
    const wrong = await login('Bäume wachsen schnell')
    expect([wrong.code, wrong.stderr]).toEqual([4, expect.stringContaining('master password is wrong')])
    const right = await login(BOB.password)
    expect(right, right.stderr).toMatchObject({ code: 0, stdout: expect.stringContaining(BOB.email) })
    expect(statSync(join(home, 'config', 'coffermaster', 'cli-session.json')).mode & 0o777).toBe(0o600)
    expect(statSync(join(home, 'config', 'coffermaster')).mode & 0o777).toBe(0o700)
    expect((await login('typo')).code).toBe(4)
    expect((await read(['list'])).code).toBe(0) // a failed sign-in leaves the session as it was
    expect((await cli(['list', '--password-stdin'], 'wrong\n')).code).toBe(4)
  })

  it('lists every entry of both collections, the damaged one among them', async () => {
    const rows = json<Array<Record<string, unknown>>>(await read(['list', '--json']))
    const page = pageRecords()
    expect(rows.map((row) => row.id).sort()).toEqual([...page.keys(), damagedId].sort())
    expect(bob.vault.entryById(damagedId)?.state).toEqual({ kind: 'damaged', reason: 'decrypt_failed' })
    expect(rows.find((row) => row.id === damagedId)).toMatchObject({ state: 'damaged', reason: 'decrypt_failed', collection: 'Privat' })
    for (const row of rows.filter((r) => r.state === 'ok')) {
      const record = page.get(row.id as string)!
      expect(row).toMatchObject({ title: record.title, type: record.type, username: record.username, urls: record.urls, tags: record.tags, has_totp: record.totp !== null })
    }
    expect(rows.find((row) => row.id === ids.database)).toMatchObject({ collection: 'Team' })
    expect(rows.map((row) => row.id)).toEqual(bob.vault.entries.map((entry) => entry.id)) // the page's order
  })

  it('reads every entry field for field as the page reads it', async () => {
    for (const [id, record] of pageRecords()) {
      const entry = json<{ id: string; collection: string; record: EntryRecord }>(await read(['get', id, '--json']))
      expect(entry.record, record.title).toEqual(record)
      expect(JSON.stringify(entry.record)).toBe(JSON.stringify(record)) // same field order, unknown fields last
      expect(entry.collection).toBe(bob.vault.collections.find((c) => c.id === bob.vault.entryById(id)!.collectionId)!.state.name)
    }
    const github = pageRecords().get(ids.github)!
    expect(github.password_history.map((item) => item.password)).toEqual(['second', 'first'])
    expect([github.color, github.icon, github.tags]).toEqual(['#C0352B', 'key-round', ['dev', 'work']])
  })

  it('gives the one-time codes the page gives for the same secrets', async () => {
    for (const id of [ids.github, ids.database]) {
      const totp = pageRecords().get(id)!.totp!
      const before = await computeTotp(totp, Date.now())
      const shown = json<{ code: string; seconds_remaining: number; digits: number }>(await read(['totp', id, '--json']))
      const field = (await read(['get', id, '--field', 'totp'])).stdout.trim()
      const after = await computeTotp(totp, Date.now())
      // A period may end between the two readings; then the program may show either code.
      expect([before.code, after.code]).toContain(shown.code)
      expect([before.code, after.code]).toContain(field)
      expect(shown.digits).toBe(totp.digits)
      expect(shown.seconds_remaining).toBeGreaterThan(0)
      expect(shown.seconds_remaining).toBeLessThanOrEqual(totp.period)
    }
  })

  it('hands single fields to scripts and names entries by id, title or folded title', async () => {
    expect((await read(['get', 'GitHub', '--field', 'password'])).stdout).toBe('third\n')
    expect((await read(['get', 'github', '--field', 'url'])).stdout).toBe('https://github.com\nhttps://gist.github.com\n')
    expect((await read(['get', 'strassenbahn', '--field', 'notes'])).stdout).toBe('Abo Nummer 42\nZweite Zeile\n')
    expect((await read(['get', ids.database, '--field', 'username'])).stdout).toBe('deploy\n')
    const text = await read(['get', 'Database'])
    expect(text.stdout).toMatch(/Password:\s+db-secret-ü \$HOME `x`\n/)
    expect(text.stdout).toMatch(/One-time code:\s+\d{4} \d{4} \(\d+ s left\)/)
  })

  it.each<[string, string[], number]>([
    ['several entries have the title', ['get', 'Mail'], 6],
    ['no entry has it', ['get', 'Nothing like this'], 5],
    ['the entry cannot be opened', ['get', '<damaged>'], 8],
    ['the entry has no such value', ['get', 'Straßenbahn', '--field', 'password'], 9],
    ['the collection does not exist', ['list', '--collection', 'Nope'], 5],
  ])('exits with its code when %s', async (_case, args, code) => {
    const run = await read(args.map((arg) => (arg === '<damaged>' ? damagedId : arg)))
    expect(run.code, run.stderr).toBe(code)
    expect(run.stdout).toBe('')
  })

  it('lists every match of an ambiguous title instead of guessing, also as JSON', async () => {
    const text = await read(['get', 'Mail', '--field', 'password'])
    expect(text.stderr).toContain(ids.bobMail)
    expect(text.stderr).toContain(ids.teamMail)
    const error = JSON.parse((await read(['get', 'Mail', '--json'])).stderr) as { error: { code: string; matches: { id: string }[] } }
    expect(error.error.code).toBe('ambiguous')
    expect(error.error.matches.map((match) => match.id).sort()).toEqual([ids.bobMail, ids.teamMail].sort())
  })

  it('filters by collection and searches as the page does', async () => {
    const team = json<{ id: string }[]>(await read(['list', '--collection', 'Team', '--json']))
    expect(team.map((row) => row.id).sort()).toEqual([ids.database, ids.teamMail, ids.runbook].sort())
    const ops = json<{ id: string }[]>(await read(['list', '--search', '#ops restart', '--json']))
    expect(ops.map((row) => row.id)).toEqual([ids.runbook])
    const tram = json<{ id: string }[]>(await read(['list', '--search', 'STRASSE', '--json']))
    expect(tram.map((row) => row.id)).toEqual([ids.tram])
  })

  it('runs a command with secrets in its environment only, and passes its exit status on', async () => {
    const script = 'process.stdout.write(JSON.stringify({ pass: process.env.DB_PASS, user: process.env.DB_USER, argv: process.argv })); process.exit(3)'
    // --password-stdin belongs before "--": everything after it is the command's own.
    const runWith = (args: string[]) => cli(['run', '--password-stdin', ...args], `${BOB.password}\n`)
    const run = await runWith(['--env', 'DB_PASS=Database:password', '--env', `DB_USER=${ids.database}:username`, '--', process.execPath, '-e', script])
    expect(run.code, run.stderr).toBe(3)
    const seen = JSON.parse(run.stdout) as { pass: string; user: string; argv: string[] }
    expect([seen.pass, seen.user]).toEqual(['db-secret-ü $HOME `x`', 'deploy'])
    expect(seen.argv.join(' ')).not.toContain('db-secret')
    expect((await runWith(['--env', 'X=Database:password', '--', 'no-such-command-here'])).code).toBe(127)
    expect((await runWith(['--env', 'X=Nothing:password', '--', process.execPath, '-e', ''])).code).toBe(5)
  })

  it('answers through the agent without the password until locked, and sees changes', async () => {
    expect((await cli(['unlock', '--password-stdin'], 'wrong\n')).code).toBe(4)
    const unlocked = await cli(['unlock', '--password-stdin', '--timeout', '5'], `${BOB.password}\n`)
    expect(unlocked.code, unlocked.stderr).toBe(0)
    expect(statSync(join(home, 'run', 'coffermaster', 'agent.sock')).mode & 0o777).toBe(0o600)
    expect(json<{ unlocked: boolean; seconds_left: number }>(await cli(['status', '--json']))).toMatchObject({ unlocked: true })

    expect((await cli(['get', 'GitHub', '--field', 'password'])).stdout).toBe('third\n')
    const viaAgent = json<{ record: EntryRecord }>(await cli(['get', ids.database, '--json']))
    expect(viaAgent.record).toEqual(pageRecords().get(ids.database))
    // Everything so far only read: the vault on the server is as it was seeded.
    expect((await bob.services.api.sync(0)).revision).toBe(seededRevision)
    const database = pageRecords().get(ids.database)!
    await ada.vault.updateItem(ids.database, { ...database, password: 'rotated' })
    expect((await cli(['get', 'Database', '--field', 'password'])).stdout).toBe('rotated\n')
    expect((await cli(['get', 'Mail'])).code).toBe(6)

    expect((await cli(['lock'])).code).toBe(0)
    const locked = await cli(['get', 'GitHub', '--field', 'password'])
    expect([locked.code, locked.stdout]).toEqual([10, ''])
  })

  it('exits 3 when not signed in and 7 when the server cannot be reached', async () => {
    expect((await cli(['logout'])).code).toBe(0)
    expect((await read(['list'])).code).toBe(3)
    const port = await closedPort()
    const nowhere = await cli(['login', '--server', `http://127.0.0.1:${port}`, '--email', BOB.email, '--password-stdin'], `${BOB.password}\n`)
    expect([nowhere.code, nowhere.stderr]).toEqual([7, expect.stringContaining('Cannot reach the server')])

    expect((await cli(['login', '--server', server.address, '--email', BOB.email, '--password-stdin'], `${BOB.password}\n`)).code).toBe(0)
    await server.stop()
    expect((await read(['list'])).code).toBe(7)
    expect((await cli(['status'])).code).toBe(7)
  }, 30_000) // stopping the server waits for the page devices' idle connections
})
