import { spawn } from 'node:child_process'
import { expect, test } from '@playwright/test'
import { shellBinary } from '../support/paths'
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
  let shell: RunningShell

  test.beforeAll(async () => {
    shell = await startShell()
  })
  test.afterAll(async () => {
    await shell?.stop()
  })

  test('a second launch with a link delivers it to the first and ends', async () => {
    const events = await countInvitationEvents(shell)
    const second = await launchAgain(shell, [link])
    expect(second.code, second.output).toBe(0)
    await expect.poll(events).toEqual([null])
    expect(await takeInvitation(shell)).toBe(token)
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
  })

  test('of two links the first valid one wins, and a launch without links only raises the window', async () => {
    const other = 'zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz'
    const events = await countInvitationEvents(shell)
    expect((await launchAgain(shell, ['--ignored', `coffermaster://invite/${other}`, link, `coffermaster://einladung/${other}`])).code).toBe(0)
    await expect.poll(events).toEqual([null])
    expect((await launchAgain(shell, [])).code).toBe(0)
    expect(await events()).toEqual([null])
    expect(await takeInvitation(shell)).toBe(token)
    expect(shell.output()).not.toContain(token)
  })
})

test('a link the shell was started with waits for the page to take it', async () => {
  const shell = await startShell({ args: [link] })
  try {
    expect(await takeInvitation(shell)).toBe(token)
    expect(await takeInvitation(shell)).toBeNull()
  } finally {
    await shell.stop()
  }
})
