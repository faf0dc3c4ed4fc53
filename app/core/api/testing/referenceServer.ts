import { spawn, type ChildProcess } from 'node:child_process'
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { fileURLToPath } from 'node:url'

const DEFAULT_BINARY = fileURLToPath(new URL('../../../../build/coffermaster-server', import.meta.url))
const LISTENING = /coffermaster-server listening on (http:\/\/127\.0\.0\.1:\d+)\n/

/** The server's minimum key derivation, so that accounts in tests are made in milliseconds. */
export const TEST_KDF = { algorithm: 'argon2id13', opslimit: 1, memlimit: 8_388_608 } as const

/** Fast key derivation and rate limits that a suite signing in many times does not reach. */
export const FAST_TEST_CONFIG = {
  kdf_defaults: TEST_KDF,
  rate_limit: { window_seconds: 300, per_address: 10_000, per_email: 10_000 },
} as const

export interface ReferenceServerOptions {
  /** Members of the server's `--config` file; without any the server runs on its defaults. */
  config?: Record<string, unknown>
  /** An existing data folder (a seeded one, say), kept on stop; without it a fresh one is made and removed. */
  data?: string
  /** A folder of page files for the server to serve beside its API. */
  webRoot?: string
  /** The server program; otherwise `COFFERMASTER_SERVER_BIN` or the build's. */
  binary?: string
}

export interface ReferenceServer {
  /** `http://127.0.0.1:<port>`, without a trailing slash. */
  address: string
  /** The mails the server wrote into its outbox for the address, oldest first. */
  mailsTo(email: string): string[]
  stop(): Promise<void>
}

/**
 * Starts the real server on a free loopback port with a fresh data folder. A missing binary is
 * a failure, not a reason to skip: `make test` builds it first.
 */
export async function startReferenceServer(options: ReferenceServerOptions = {}): Promise<ReferenceServer> {
  const binary = options.binary ?? process.env.COFFERMASTER_SERVER_BIN ?? DEFAULT_BINARY
  if (!existsSync(binary)) {
    throw new Error(`coffermaster-server not found at ${binary}: build it (make test does) or set COFFERMASTER_SERVER_BIN`)
  }
  const folder = mkdtempSync(join(tmpdir(), 'coffermaster-api-'))
  const data = options.data ?? join(folder, 'data')
  const args = ['serve', '--listen', '127.0.0.1:0', '--data', data]
  if (options.webRoot) args.push('--web-root', options.webRoot)
  if (options.config) {
    const config = join(folder, 'server.json')
    writeFileSync(config, JSON.stringify(options.config))
    args.push('--config', config)
  }
  const child = spawn(binary, args, { stdio: ['ignore', 'ignore', 'pipe'] })
  try {
    const address = await waitForAddress(child)
    return { address, mailsTo: (email) => readMails(join(data, 'outbox'), email), stop: () => stopServer(child, folder) }
  } catch (error) {
    await stopServer(child, folder)
    throw error
  }
}

/** The token of the page link `/einladung/<token>` in an invitation mail. */
export function invitationTokenIn(mail: string): string {
  const match = /\/einladung\/([A-Za-z0-9_-]+)/.exec(mail)
  if (!match) throw new Error(`no invitation link in this mail:\n${mail}`)
  return match[1]!
}

function readMails(outbox: string, email: string): string[] {
  if (!existsSync(outbox)) return []
  // The server names the files in the order of sending.
  return readdirSync(outbox)
    .filter((name) => name.endsWith('.eml'))
    .sort()
    .map((name) => readFileSync(join(outbox, name), 'utf8'))
    .filter((mail) => mail.includes(`\r\nTo: ${email}\r\n`))
}

function waitForAddress(child: ChildProcess, timeoutMs = 15_000): Promise<string> {
  return new Promise((resolve, reject) => {
    let output = ''
    const timer = setTimeout(() => reject(new Error(`coffermaster-server did not start in time:\n${output}`)), timeoutMs)
    child.stderr!.setEncoding('utf8')
    child.stderr!.on('data', (chunk: string) => {
      output += chunk
      const match = LISTENING.exec(output)
      if (match) {
        clearTimeout(timer)
        resolve(match[1]!)
      }
    })
    child.once('exit', (code) => {
      clearTimeout(timer)
      reject(new Error(`coffermaster-server exited with ${code} before listening:\n${output}`))
    })
    child.once('error', (error) => {
      clearTimeout(timer)
      reject(error)
    })
  })
}

async function stopServer(child: ChildProcess, folder: string): Promise<void> {
  if (child.exitCode === null && child.signalCode === null) {
    const exited = new Promise((resolve) => child.once('exit', resolve))
    child.kill('SIGTERM')
    await exited
  }
  rmSync(folder, { recursive: true, force: true })
}
