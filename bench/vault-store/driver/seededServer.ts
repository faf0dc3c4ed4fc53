import { execFile, spawn, type ChildProcess } from 'node:child_process'
import { existsSync } from 'node:fs'
import { join } from 'node:path'
import { promisify } from 'node:util'

export interface SeededServer {
  baseUrl: string
  account: { userId: string; token: string; collectionId: string }
  stop: () => Promise<void>
}

interface SeedOutput {
  email: string
  auth_hash: string
  collection_id: string
}

const LISTENING = /listening on (http:\/\/127\.0\.0\.1:\d+)\n/

function waitForAddress(child: ChildProcess): Promise<string> {
  let output = ''
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the server did not start:\n${output}`)), 60_000)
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
      reject(new Error(`the server exited with ${code}:\n${output}`))
    })
  })
}

async function stopProcess(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return
  const exited = new Promise<void>((resolve) => child.once('exit', () => resolve()))
  child.kill('SIGTERM')
  await exited
}

/**
 * The real server with `entries` items seeded into a fresh data folder (one account, its personal
 * collection), serving the bench page from `pageDir`, and a session token for that account.
 */
export async function startSeededServer(serverBinary: string, dataDir: string, pageDir: string, entries: number): Promise<SeededServer> {
  const seedBinary = join(serverBinary, '..', 'coffermaster-server-seed')
  for (const binary of [serverBinary, seedBinary]) if (!existsSync(binary)) throw new Error(`${binary} is missing: build the server first`)
  const { stdout } = await promisify(execFile)(seedBinary, [dataDir, String(entries)])
  const seeded = JSON.parse(stdout) as SeedOutput
  const child = spawn(serverBinary, ['serve', '--listen', '127.0.0.1:0', '--data', dataDir, '--web-root', pageDir], {
    stdio: ['ignore', 'ignore', 'pipe'],
  })
  try {
    const baseUrl = await waitForAddress(child)
    const response = await fetch(`${baseUrl}/api/v1/auth/login`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ email: seeded.email, auth_hash: seeded.auth_hash, device_name: 'bench' }),
    })
    if (!response.ok) throw new Error(`login to the seeded server answered ${response.status}`)
    const grant = (await response.json()) as { token: string; account: { id: string } }
    return {
      baseUrl,
      account: { userId: grant.account.id, token: grant.token, collectionId: seeded.collection_id },
      stop: () => stopProcess(child),
    }
  } catch (error) {
    await stopProcess(child)
    throw error
  }
}
