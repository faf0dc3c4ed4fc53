import { spawn } from 'node:child_process'
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { expect, test } from '@playwright/test'
import { createFirstAdministrator } from '../support/pageAccounts'
import { shellBinary } from '../support/paths'
import { startFastServer, type RunningServer } from '../support/serverProcess'
import { invokeShell, startShell, type RunningShell } from '../support/shellProcess'

const token = 'AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-_abcde'
const link = `coffermaster://einladung/${token}`

/** Starts the executable again, as the operating system would for a link, and waits for its end. */
function launchAgain(shell: RunningShell, args: string[]): Promise<{ code: number | null; output: string }> {
  const { QTWEBENGINE_REMOTE_DEBUGGING: _port, ...env } = shell.env
  const second = spawn(shellBinary, args, { env, stdio: ['ignore', 'pipe', 'pipe'] })
  let output = ''
  second.stdout.on('data', (chunk) => (output += chunk))
  second.stderr.on('data', (chunk) => (output += chunk))
  return new Promise((resolve, reject) => {
    const limit = setTimeout(() => {
      second.kill('SIGKILL')
      reject(new Error(`the second launch did not end:\n${output}`))
    }, 20_000)
    second.once('exit', (code) => {
      clearTimeout(limit)
      resolve({ code, output })
    })
  })
}

/** The waiting invitation token, taken. */
async function takeInvitation(shell: RunningShell, args?: unknown) {
  const taken = await invokeShell(shell, 'deep_link_take_invitation', args)
  expect(taken.ok, String(taken.value)).toBe(true)
  return taken.value
}

/** A server past its setup: invitation screens open only there. */
async function serverWithAccount(): Promise<RunningServer> {
  const server = await startFastServer()
  await createFirstAdministrator(server.baseUrl, { name: 'Ada', email: 'ada@example.org', password: 'correct horse battery staple' })
  return server
}

/**
 * A configuration folder in which a server address is already stored: the page then asks about
 * every invitation it takes from the shell, which shows which token arrived.
 */
function configWithServer(server: RunningServer): string {
  const configHome = mkdtempSync(join(tmpdir(), 'coffermaster-links-'))
  mkdirSync(join(configHome, 'com.tovaluna.coffermaster'))
  writeFileSync(join(configHome, 'com.tovaluna.coffermaster', 'server.json'), JSON.stringify({ server_url: server.baseUrl }))
  return configHome
}

/** Answers the page's question about an invitation with "open" and yields the token it opened. */
async function openAskedInvitation(shell: RunningShell): Promise<string> {
  await shell.page.waitForSelector('[data-testid=deeplink-dialog]', { timeout: 60_000 })
  await shell.page.click('[data-testid=deeplink-open]')
  await shell.page.waitForFunction(() => window.location.pathname.startsWith('/einladung/'))
  return decodeURIComponent(new URL(shell.page.url()).pathname.slice('/einladung/'.length))
}

/** Counts `einladung-link` events the page receives from now on. */
async function countInvitationEvents(shell: RunningShell) {
  await shell.page.evaluate(async () => {
    const w = window as any
    if (!w.invitationEvents) {
      await w.__COFFERMASTER_IPC__.listen('einladung-link', (payload: unknown) => w.invitationEvents.push(payload))
    }
    w.invitationEvents = []
  })
  return () => shell.page.evaluate(() => (window as any).invitationEvents as unknown[])
}

test.describe('invitation links handed to a running shell', () => {
  let server: RunningServer
  let configHome: string
  let shell: RunningShell

  test.beforeAll(async () => {
    server = await serverWithAccount()
    configHome = configWithServer(server)
    shell = await startShell({ configHome })
  })
  test.afterAll(async () => {
    await shell?.stop()
    await server?.stop()
    rmSync(configHome, { recursive: true, force: true })
  })

  test('a second launch with a link delivers it to the first and ends', async () => {
    const events = await countInvitationEvents(shell)
    const second = await launchAgain(shell, [link])
    expect(second.code, second.output).toBe(0)
    await expect.poll(events).toEqual([null])
    // The page took the token on the event: the shell holds nothing more.
    expect(await openAskedInvitation(shell)).toBe(token)
    expect(await takeInvitation(shell, {})).toBeNull()
  })

  test('a link that breaks a rule is discarded with one line and no event', async () => {
    const events = await countInvitationEvents(shell)
    const discardedBefore = shell.output().split('Deep Link verworfen\n').length
    const second = await launchAgain(shell, [`coffermaster://EINLADUNG/${token}`, `${link}?x=1`])
    expect(second.code, second.output).toBe(0)
    await expect.poll(() => shell.output().split('Deep Link verworfen\n').length).toBe(discardedBefore + 1)
    expect(await events()).toEqual([])
    expect(await takeInvitation(shell)).toBeNull()
    expect(await shell.page.$('[data-testid=deeplink-dialog]')).toBeNull()
  })

  test('of two links the first valid one wins, and a launch without links only raises the window', async () => {
    const other = 'zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz'
    const events = await countInvitationEvents(shell)
    expect((await launchAgain(shell, ['--ignored', `coffermaster://invite/${other}`, link, `coffermaster://einladung/${other}`])).code).toBe(0)
    await expect.poll(events).toEqual([null])
    expect((await launchAgain(shell, [])).code).toBe(0)
    expect(await events()).toEqual([null])
    expect(await openAskedInvitation(shell)).toBe(token)
    expect(shell.output()).not.toContain(token)
  })
})

test('a link the shell was started with waits for the page to take it', async () => {
  const server = await serverWithAccount()
  const configHome = configWithServer(server)
  const shell = await startShell({ configHome, args: [link] })
  try {
    expect(await openAskedInvitation(shell)).toBe(token)
    expect(await takeInvitation(shell)).toBeNull()
  } finally {
    await shell.stop()
    await server.stop()
    rmSync(configHome, { recursive: true, force: true })
  }
})
