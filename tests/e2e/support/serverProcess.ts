// The real coffermaster-server on a free loopback port with a throw-away data folder.
import { execFileSync, spawn, type ChildProcess } from 'node:child_process'
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { pageRoot, serverBinary } from './paths'

export interface RunningServer {
  baseUrl: string
  dataDir: string
  output: () => string
  stop: () => Promise<void>
}

/** Key derivation cheap enough for a browser suite; the production defaults take seconds per sign-in. */
export const FAST_KDF = { algorithm: 'argon2id13', opslimit: 1, memlimit: 8_388_608 } as const

export interface ServerOptions {
  /** Written to a file and passed with `--config` (the server's policy, see docs/server.md). */
  config?: Record<string, unknown>
  extraArgs?: string[]
}

/** A fresh server with the fast key derivation: the start of most suites that sign in. */
export function startFastServer(config: Record<string, unknown> = {}): Promise<RunningServer> {
  return startServer({ config: { kdf_defaults: FAST_KDF, ...config } })
}

let databaseCount = 0

/**
 * The arguments that put a server's data into a database of its own in the PostgreSQL cluster that
 * COFFERMASTER_E2E_POSTGRES names (the state file of tools/postgres-cluster.sh); none otherwise.
 */
function databaseArgs(): string[] {
  const state = process.env.COFFERMASTER_E2E_POSTGRES
  if (!state) return []
  const [socket, user] = readFileSync(state, 'utf8').split('\n')
  const url = (database: string) => `postgresql:///${database}?host=${socket}&user=${user}`
  const name = `e2e_${process.pid}_${++databaseCount}`
  execFileSync('psql', [url('postgres'), '-qc', `CREATE DATABASE ${name} STRATEGY = FILE_COPY`])
  return ['--database', url(name)]
}

export async function startServer(options: ServerOptions | string[] = {}): Promise<RunningServer> {
  const { config: givenConfig, extraArgs: givenArgs = [] } = Array.isArray(options) ? { extraArgs: options } : options
  // Every client of a suite (each browser context with its own connections, the seeding in Node,
  // a shell) comes from 127.0.0.1, where people have addresses of their own: the per-address
  // connection cap is sized for that, or a second context's requests are closed unanswered.
  const config = { ...givenConfig, connection_limits: { per_address: 64, ...(givenConfig?.connection_limits as object | undefined) } }
  const extraArgs = [...givenArgs]
  if (!existsSync(serverBinary)) {
    throw new Error(`${serverBinary} is missing: build it first (make build)`)
  }
  const dataDir = mkdtempSync(join(tmpdir(), 'coffermaster-e2e-'))
  const configFile = join(dataDir, 'config.json')
  writeFileSync(configFile, JSON.stringify(config))
  extraArgs.push('--config', configFile)
  const child = spawn(
    serverBinary,
    [
      'serve',
      '--listen',
      '127.0.0.1:0',
      '--data',
      join(dataDir, 'var'),
      '--web-root',
      pageRoot,
      ...databaseArgs(),
      ...extraArgs,
    ],
    { stdio: ['ignore', 'ignore', 'pipe'] },
  )
  let output = ''
  child.stderr!.setEncoding('utf8')
  child.stderr!.on('data', (chunk: string) => (output += chunk))

  const baseUrl = await new Promise<string>((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the server did not start:\n${output}`)), 20_000)
    child.stderr!.on('data', () => {
      // Up to the end of the line: half a line would give half a port.
      const match = /listening on (http:\/\/127\.0\.0\.1:\d+)\n/.exec(output)
      if (match) {
        clearTimeout(timer)
        resolve(match[1]!)
      }
    })
    child.once('exit', (code) => {
      clearTimeout(timer)
      reject(new Error(`the server exited with ${code}:\n${output}`))
    })
  })

  return {
    baseUrl,
    dataDir,
    output: () => output,
    stop: async () => {
      await stopProcess(child)
      rmSync(dataDir, { recursive: true, force: true })
    },
  }
}

async function stopProcess(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return
  const exited = new Promise<void>((resolve) => child.once('exit', () => resolve()))
  child.kill('SIGTERM')
  await exited
}
