import { beforeAll, describe, expect, it } from 'vitest'
import { initSodium } from '@/vault/crypto/sodium'
import { computeArgon2id } from './argon2id'
import type { KdfReply, KdfRequest } from './kdfProtocol'
import { createKdfRunner, type KdfWorkerLike } from './kdfRunner'

const input = () => ({ password: new Uint8Array([112, 119]), salt: new Uint8Array(16).fill(1), opslimit: 1, memlimit: 8388608 })
let expected: Uint8Array

beforeAll(async () => {
  await initSodium()
  expected = computeArgon2id(input().password, input().salt, 1, 8388608)
})

type Behaviour = (request: KdfRequest, worker: FakeWorker) => void

class FakeWorker implements KdfWorkerLike {
  onmessage: ((event: MessageEvent<KdfReply>) => void) | null = null
  onerror: ((event: ErrorEvent) => void) | null = null
  readonly requests: KdfRequest[] = []
  terminated = false
  constructor(private readonly behaviour: Behaviour) {}
  postMessage(request: KdfRequest): void {
    this.requests.push(request)
    queueMicrotask(() => this.behaviour(request, this))
  }
  terminate(): void {
    this.terminated = true
  }
  reply(reply: KdfReply): void {
    this.onmessage?.({ data: reply } as MessageEvent<KdfReply>)
  }
}

function runnerWith(behaviour: Behaviour) {
  const workers: FakeWorker[] = []
  const runner = createKdfRunner(() => {
    const worker = new FakeWorker(behaviour)
    workers.push(worker)
    return worker
  })
  return { runner, workers }
}

describe('key-derivation runner', () => {
  it('takes only the reply with its own id and keeps one worker for every request', async () => {
    const { runner, workers } = runnerWith((request, worker) => {
      worker.reply({ id: request.id + 100, ok: true, output: new Uint8Array(64).fill(9) })
      worker.reply({ id: request.id, ok: true, output: new Uint8Array(64).fill(request.id) })
    })
    expect((await runner.derive(input()))[0]).toBe(1)
    expect((await runner.derive(input()))[0]).toBe(2)
    expect(workers).toHaveLength(1)
    expect(workers[0]!.requests.map((r) => r.id)).toEqual([1, 2])
    expect(runner.workersOff).toBe(false)
  })

  it.each<[string, Behaviour]>([
    ['answers ok: false', (request, worker) => worker.reply({ id: request.id, ok: false, error: 'out of memory' })],
    ['raises an error event', (_, worker) => worker.onerror?.({ message: '' } as ErrorEvent)],
  ])('falls back to the page for good when the worker %s', async (_, behaviour) => {
    const { runner, workers } = runnerWith(behaviour)
    expect([...(await runner.derive(input()))]).toEqual([...expected])
    expect(runner.workersOff).toBe(true)
    expect(workers[0]!.terminated).toBe(true)
    expect([...(await runner.derive(input()))]).toEqual([...expected])
    expect(workers).toHaveLength(1)
  })

  it('derives in the page when no worker can be started', async () => {
    let attempts = 0
    const runner = createKdfRunner(() => {
      attempts++
      throw new Error('workers blocked')
    })
    expect([...(await runner.derive(input()))]).toEqual([...expected])
    expect([...(await runner.derive(input()))]).toEqual([...expected])
    expect(attempts).toBe(1)
    expect(runner.workersOff).toBe(true)
  })
})
