import { execFile } from 'node:child_process'
import { existsSync } from 'node:fs'
import { join } from 'node:path'
import { promisify } from 'node:util'
import { startReferenceServer } from '../../app/core/api/testing/referenceServer'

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

/**
 * The real server with `entries` items seeded into a fresh data folder (one account, its personal
 * collection), serving the bench page from `pageDir`, and a session token for that account.
 */
export async function startSeededServer(serverBinary: string, dataDir: string, pageDir: string, entries: number): Promise<SeededServer> {
  const seedBinary = join(serverBinary, '..', 'coffermaster-server-seed')
  for (const binary of [serverBinary, seedBinary]) if (!existsSync(binary)) throw new Error(`${binary} is missing: build the server first`)
  const { stdout } = await promisify(execFile)(seedBinary, [dataDir, String(entries)])
  const seeded = JSON.parse(stdout) as SeedOutput
  const server = await startReferenceServer({ data: dataDir, webRoot: pageDir, binary: serverBinary })
  try {
    const baseUrl = server.address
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
      stop: () => server.stop(),
    }
  } catch (error) {
    await server.stop()
    throw error
  }
}
