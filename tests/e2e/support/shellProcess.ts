// The real desktop shell under a virtual display, reachable over its debugging port, with its
// configuration folder in a throw-away place.
import { spawn, type ChildProcess } from 'node:child_process'
import { existsSync, mkdtempSync, rmSync } from 'node:fs'
import { createServer } from 'node:net'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import puppeteer, { type Browser, type Page } from 'puppeteer-core'
import { shellBinary } from './paths'

export interface RunningShell {
  browser: Browser
  page: Page
  configHome: string
  /** What the shell runs with, DISPLAY and XAUTHORITY of its virtual display included: the
   * environment for a second launch or an X client such as xclip. */
  env: NodeJS.ProcessEnv
  output: () => string
  stop: () => Promise<void>
}

export interface ShellOptions {
  env?: Record<string, string>
  args?: string[]
  /** An existing XDG_CONFIG_HOME to run with (for a restart); the caller removes it. */
  configHome?: string
}

async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = createServer()
    probe.once('error', reject)
    probe.listen(0, '127.0.0.1', () => {
      const address = probe.address()
      probe.close(() => (typeof address === 'object' && address ? resolve(address.port) : reject(new Error('no port'))))
    })
  })
}

async function waitFor<T>(what: string, attempt: () => Promise<T | undefined>, limitMs: number, output: () => string) {
  const deadline = Date.now() + limitMs
  while (Date.now() < deadline) {
    const result = await attempt().catch(() => undefined)
    if (result !== undefined) return result
    await new Promise((resolve) => setTimeout(resolve, 200))
  }
  throw new Error(`${what} did not happen in time. Shell output:\n${output()}`)
}

export async function startShell(options: ShellOptions = {}): Promise<RunningShell> {
  if (!existsSync(shellBinary)) throw new Error(`${shellBinary} is missing: build it first (make build)`)
  const configHome = options.configHome ?? mkdtempSync(join(tmpdir(), 'coffermaster-shell-'))
  const removeConfigHome = () => {
    if (!options.configHome) rmSync(configHome, { recursive: true, force: true })
  }
  const port = await freePort()
  const env: NodeJS.ProcessEnv = {
    ...process.env,
    XDG_CONFIG_HOME: configHome,
    QTWEBENGINE_DISABLE_SANDBOX: '1',
    QTWEBENGINE_CHROMIUM_FLAGS: '--disable-gpu',
    QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${port}`,
    ...options.env,
  }
  // xvfb-run picks a free display itself; a small wrapper reports it (and the authority file)
  // on standard error before it becomes the shell.
  const reportDisplay = 'printf "xvfb-display %s %s\\n" "$DISPLAY" "$XAUTHORITY" >&2; exec "$0" "$@"'
  const shellCommand = ['sh', '-c', reportDisplay, shellBinary, ...(options.args ?? [])]
  const child = spawn('xvfb-run', ['-a', '-s', '-screen 0 1600x1000x24', ...shellCommand], {
    detached: true, // its own process group: xvfb-run, Xvfb and the shell stop together
    stdio: ['ignore', 'pipe', 'pipe'],
    env,
  })
  let output = ''
  for (const stream of [child.stdout!, child.stderr!]) {
    stream.setEncoding('utf8')
    stream.on('data', (chunk: string) => (output += chunk))
  }
  const readOutput = () => output

  try {
    const browser = await waitFor(
      'the debugging port',
      () => puppeteer.connect({ browserURL: `http://127.0.0.1:${port}`, defaultViewport: null }),
      30_000,
      readOutput,
    )
    const page = await waitFor(
      'the start page',
      async () => (await browser.pages()).find((candidate) => candidate.url().startsWith('cmapp://localhost/')),
      30_000,
      readOutput,
    )
    const [, display, xauthority] = /^xvfb-display (\S+) ?(\S*)$/m.exec(output) ?? []
    return {
      browser,
      page,
      configHome,
      env: { ...env, DISPLAY: display, XAUTHORITY: xauthority },
      output: readOutput,
      stop: async () => {
        await browser.disconnect().catch(() => {})
        await stopGroup(child)
        removeConfigHome()
      },
    }
  } catch (error) {
    await stopGroup(child)
    removeConfigHome()
    throw error
  }
}

async function stopGroup(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return
  const exited = new Promise<void>((resolve) => child.once('exit', () => resolve()))
  try {
    process.kill(-child.pid!, 'SIGTERM')
  } catch {
    return
  }
  const forced = setTimeout(() => {
    try {
      process.kill(-child.pid!, 'SIGKILL')
    } catch {
      // already gone
    }
  }, 5_000)
  await exited
  clearTimeout(forced)
}

export interface Settled {
  ok: boolean
  value: unknown
}

/** Calls a shell command through the page's `window.__COFFERMASTER_IPC__`; a rejection is a value. */
export function invokeShell(shell: RunningShell, command: string, args?: unknown): Promise<Settled> {
  return shell.page.evaluate(
    (name, payload) =>
      (window as any).__COFFERMASTER_IPC__.invoke(name, payload).then(
        (value: unknown) => ({ ok: true, value }),
        (reason: unknown) => ({ ok: false, value: reason }),
      ),
    command,
    args,
  )
}
