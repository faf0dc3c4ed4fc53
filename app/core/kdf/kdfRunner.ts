import { initSodium } from '@/vault/crypto/sodium'
import { computeArgon2id } from './argon2id'
import type { KdfReply, KdfRequest } from './kdfProtocol'

/** The part of a worker the runner uses; tests hand in their own. */
export interface KdfWorkerLike {
  postMessage(message: KdfRequest): void
  terminate(): void
  onmessage: ((event: MessageEvent<KdfReply>) => void) | null
  onerror: ((event: ErrorEvent) => void) | null
}

export type KdfWorkerFactory = () => KdfWorkerLike

export interface KdfInput {
  password: Uint8Array
  salt: Uint8Array
  opslimit: number
  memlimit: number
}

function startBundledWorker(): KdfWorkerLike {
  if (typeof Worker === 'undefined') throw new Error('no workers on this platform')
  return new Worker(new URL('./kdf.worker.ts', import.meta.url), { type: 'module', name: 'kdf' })
}

/**
 * Runs Argon2id in one background worker, created on first use. Any failure of the worker switches
 * workers off for the rest of the page's life and the same computation runs in the page instead.
 */
export function createKdfRunner(createWorker: KdfWorkerFactory = startBundledWorker) {
  let worker: KdfWorkerLike | null = null
  let workersOff = false
  let lastId = 0
  const pending = new Map<number, { resolve: (output: Uint8Array) => void; reject: (error: Error) => void }>()

  function switchWorkersOff(reason: string): void {
    workersOff = true
    worker?.terminate()
    worker = null
    for (const waiting of pending.values()) waiting.reject(new Error(reason))
    pending.clear()
  }

  function ensureWorker(): KdfWorkerLike | null {
    if (workersOff) return null
    if (worker) return worker
    try {
      const started = createWorker()
      started.onmessage = (event) => {
        const reply = event.data
        const waiting = pending.get(reply?.id)
        if (!waiting) return
        pending.delete(reply.id)
        if (reply.ok) waiting.resolve(reply.output)
        else waiting.reject(new Error(reply.error))
      }
      started.onerror = (event) => switchWorkersOff(event?.message || 'kdf_worker_failed')
      worker = started
      return started
    } catch {
      workersOff = true
      return null
    }
  }

  function askWorker(active: KdfWorkerLike, input: KdfInput): Promise<Uint8Array> {
    const id = ++lastId
    return new Promise<Uint8Array>((resolve, reject) => {
      pending.set(id, { resolve, reject })
      try {
        // Structured cloning hands the worker its own copies of password and salt.
        active.postMessage({ id, ...input })
      } catch (error) {
        pending.delete(id)
        reject(error instanceof Error ? error : new Error('kdf_worker_failed'))
      }
    })
  }

  async function inPage(input: KdfInput): Promise<Uint8Array> {
    await initSodium()
    return computeArgon2id(input.password, input.salt, input.opslimit, input.memlimit)
  }

  /** 64 bytes of Argon2id output; the caller wipes its password bytes and the output. */
  async function derive(input: KdfInput): Promise<Uint8Array> {
    const active = ensureWorker()
    if (!active) return inPage(input)
    try {
      return await askWorker(active, input)
    } catch (error) {
      if (!workersOff) switchWorkersOff(error instanceof Error ? error.message : 'kdf_worker_failed')
      return inPage(input)
    }
  }

  return {
    derive,
    get workersOff() {
      return workersOff
    },
  }
}

export type KdfRunner = ReturnType<typeof createKdfRunner>

/** The page's single runner. */
export const kdfRunner: KdfRunner = createKdfRunner()
