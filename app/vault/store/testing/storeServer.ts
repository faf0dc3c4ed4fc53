import { spawn } from 'node:child_process'
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { fileURLToPath } from 'node:url'

const DEFAULT_BINARY = fileURLToPath(new URL('../../../../build/coffermaster-server', import.meta.url))
const LISTENING = /coffermaster-server listening on (http:\/\/127\.0\.0\.1:\d+)\n/

/** The server's minimum key derivation, so sign-ins in tests take milliseconds. */
export const TEST_KDF = { algorithm: 'argon2id13', opslimit: 1, memlimit: 8_388_608 } as const

/**
 * The real server on a free loopback port, with a fresh data folder and the minimum key
 * derivation as its defaults (setup and invitations take the server's defaults).
 */
export async function startStoreServer(): Promise<{ address: string; stop: () => Promise<void> }> {
  const binary = process.env.COFFERMASTER_SERVER_BIN ?? DEFAULT_BINARY
  if (!existsSync(binary)) throw new Error(`coffermaster-server not found at ${binary}: build it or set COFFERMASTER_SERVER_BIN`)
  const folder = mkdtempSync(join(tmpdir(), 'coffermaster-store-'))
  const config = join(folder, 'server.json')
  writeFileSync(config, JSON.stringify({ kdf_defaults: TEST_KDF, rate_limit: { window_seconds: 300, per_address: 10_000, per_email: 10_000 } }))
  const child = spawn(binary, ['serve', '--listen', '127.0.0.1:0', '--data', join(folder, 'data'), '--config', config], { stdio: ['ignore', 'ignore', 'pipe'] })
  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) {
      const exited = new Promise((resolve) => child.once('exit', resolve))
      child.kill('SIGTERM')
      await exited
    }
    rmSync(folder, { recursive: true, force: true })
  }
  try {
    const address = await new Promise<string>((resolve, reject) => {
      let output = ''
      const timer = setTimeout(() => reject(new Error(`coffermaster-server did not start in time:\n${output}`)), 15_000)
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
        reject(new Error(`coffermaster-server exited with ${code}:\n${output}`))
      })
    })
    return { address, stop }
  } catch (error) {
    await stop()
    throw error
  }
}
