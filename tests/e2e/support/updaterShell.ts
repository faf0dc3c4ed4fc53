// Starts a given shell executable (the updater's test build, copied to where an install may
// replace it) under a virtual display, and tells when its process ends: an install ends it.
import { spawn } from 'node:child_process'
import { mkdtempSync, rmSync } from 'node:fs'
import { createServer } from 'node:net'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import puppeteer, { type Browser, type Page } from 'puppeteer-core'

export interface UpdatableShell {
  page: Page
  output: () => string
  exited: Promise<void>
  /// Calls a shell command through the page's bridge: `{ok, value}` with the result or the rejection.
  invoke: (command: string) => Promise<{ ok: boolean; value: unknown }>
  stop: () => Promise<void>
}

async function freePort(): Promise<number> {
  const probe = createServer()
  await new Promise<void>((resolve) => probe.listen(0, '127.0.0.1', resolve))
  const { port } = probe.address() as { port: number }
  await new Promise((resolve) => probe.close(resolve))
  return port
}

async function poll<T>(what: string, attempt: () => Promise<T | undefined>, output: () => string): Promise<T> {
  const deadline = Date.now() + 30_000
  while (Date.now() < deadline) {
    const result = await attempt().catch(() => undefined)
    if (result !== undefined) return result
    await new Promise((resolve) => setTimeout(resolve, 200))
  }
  throw new Error(`${what} did not happen in time. Shell output:\n${output()}`)
}

export async function startUpdatableShell(executable: string): Promise<UpdatableShell> {
  const configHome = mkdtempSync(join(tmpdir(), 'coffermaster-shell-'))
  const port = await freePort()
  const child = spawn('xvfb-run', ['-a', '-s', '-screen 0 1600x1000x24', executable, '--from-test'], {
    detached: true,
    stdio: ['ignore', 'pipe', 'pipe'],
    env: {
      ...process.env,
      XDG_CONFIG_HOME: configHome,
      QTWEBENGINE_DISABLE_SANDBOX: '1',
      QTWEBENGINE_CHROMIUM_FLAGS: '--disable-gpu',
      QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${port}`,
    },
  })
  let output = ''
  for (const stream of [child.stdout!, child.stderr!]) stream.on('data', (chunk: Buffer) => (output += chunk))
  const exited = new Promise<void>((resolve) => child.once('exit', () => resolve()))
  const readOutput = () => output
  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) {
      try {
        process.kill(-child.pid!, 'SIGTERM')
      } catch {
        // already gone
      }
      await exited
    }
    rmSync(configHome, { recursive: true, force: true })
  }

  let browser: Browser | undefined
  try {
    browser = await poll('the debugging port', () => puppeteer.connect({ browserURL: `http://127.0.0.1:${port}` }), readOutput)
    const page = await poll(
      'the start page',
      async () => (await browser!.pages()).find((candidate) => candidate.url().startsWith('cmapp://localhost/')),
      readOutput,
    )
    return {
      page,
      output: readOutput,
      exited,
      invoke: (command) =>
        page.evaluate(
          (name) =>
            (window as any).__COFFERMASTER_IPC__
              .invoke(name, {})
              .then((value: unknown) => ({ ok: true, value }), (value: unknown) => ({ ok: false, value })),
          command,
        ),
      stop: async () => {
        await browser?.disconnect().catch(() => {})
        await stop()
      },
    }
  } catch (error) {
    await browser?.disconnect().catch(() => {})
    await stop()
    throw error
  }
}
