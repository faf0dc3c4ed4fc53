import { spawn, type ChildProcess } from 'node:child_process'
import { existsSync, mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { fileURLToPath } from 'node:url'

const DEFAULT_BINARY = fileURLToPath(new URL('../../../../build/coffermaster-server', import.meta.url))
const LISTENING = /coffermaster-server listening on (http:\/\/127\.0\.0\.1:\d+)\n/

export interface ReferenceServer {
  /** `http://127.0.0.1:<port>`, without a trailing slash. */
  address: string
  stop(): Promise<void>
}

/**
 * Starts the real server on a free loopback port with a fresh data folder. A missing binary is
 * a failure, not a reason to skip: `make test` builds it first.
 */
export async function startReferenceServer(): Promise<ReferenceServer> {
  const binary = process.env.COFFERMASTER_SERVER_BIN ?? DEFAULT_BINARY
  if (!existsSync(binary)) {
    throw new Error(`coffermaster-server not found at ${binary}: build it (make test does) or set COFFERMASTER_SERVER_BIN`)
  }
  const data = mkdtempSync(join(tmpdir(), 'coffermaster-api-'))
  const child = spawn(binary, ['serve', '--listen', '127.0.0.1:0', '--data', data], { stdio: ['ignore', 'ignore', 'pipe'] })
  try {
    const address = await waitForAddress(child)
    return { address, stop: () => stopServer(child, data) }
  } catch (error) {
    await stopServer(child, data)
    throw error
  }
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

async function stopServer(child: ChildProcess, data: string): Promise<void> {
  if (child.exitCode === null && child.signalCode === null) {
    const exited = new Promise((resolve) => child.once('exit', resolve))
    child.kill('SIGTERM')
    await exited
  }
  rmSync(data, { recursive: true, force: true })
}
