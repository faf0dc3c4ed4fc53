import { beforeAll, describe, expect, it } from 'vitest'
import { initSodium } from '@/vault/crypto/sodium'
import { computeArgon2id } from './argon2id'
import type { KdfReply } from './kdfProtocol'
import { handleKdfRequest } from './kdfWorkerHandler'

beforeAll(async () => {
  await initSodium()
})

describe('key-derivation worker', () => {
  it('answers with the 64-byte output, transfers its buffer and wipes its password copy', async () => {
    const password = new Uint8Array([1, 2, 3])
    const salt = new Uint8Array(16).fill(4)
    const expected = computeArgon2id(new Uint8Array([1, 2, 3]), salt, 1, 8388608)
    const replies: Array<[KdfReply, Transferable[]]> = []
    await handleKdfRequest({ id: 7, password, salt, opslimit: 1, memlimit: 8388608 }, (reply, transfer) =>
      replies.push([reply, transfer]),
    )
    const [reply, transfer] = replies[0]!
    if (!reply.ok) throw new Error(reply.error)
    expect(reply.id).toBe(7)
    expect([...reply.output]).toEqual([...expected])
    expect(transfer).toEqual([reply.output.buffer])
    expect(reply.output.buffer.byteLength).toBe(64)
    expect([...password]).toEqual([0, 0, 0])
  })

  it('answers ok: false with the failure text and still wipes the password', async () => {
    const password = new Uint8Array([1, 2, 3])
    const replies: KdfReply[] = []
    await handleKdfRequest({ id: 3, password, salt: new Uint8Array(3), opslimit: 1, memlimit: 8388608 }, (reply) =>
      replies.push(reply),
    )
    expect(replies).toHaveLength(1)
    expect(replies[0]).toMatchObject({ id: 3, ok: false })
    expect(replies[0]!.ok === false && replies[0]!.error.length).toBeGreaterThan(0)
    expect([...password]).toEqual([0, 0, 0])
  })
})
