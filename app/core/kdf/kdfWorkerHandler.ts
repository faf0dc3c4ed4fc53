import { initSodium } from '@/vault/crypto/sodium'
import { computeArgon2id } from './argon2id'
import type { KdfReply, KdfRequest } from './kdfProtocol'

type Reply = (reply: KdfReply, transfer: Transferable[]) => void

/** The worker's whole job, apart from wiring: derive, wipe the password copy, hand the output over. */
export async function handleKdfRequest(request: KdfRequest, reply: Reply): Promise<void> {
  const { id, password, salt, opslimit, memlimit } = request
  try {
    const sodium = await initSodium()
    let output: Uint8Array
    try {
      output = computeArgon2id(password, salt, opslimit, memlimit)
    } finally {
      sodium.memzero(password)
    }
    // Transfer needs a buffer that holds exactly the output and nothing else.
    if (output.byteOffset !== 0 || output.buffer.byteLength !== output.length) {
      const exact = new Uint8Array(output)
      sodium.memzero(output)
      output = exact
    }
    reply({ id, ok: true, output }, [output.buffer])
  } catch (error) {
    const message = error instanceof Error && error.message ? error.message : 'kdf_failed'
    reply({ id, ok: false, error: message }, [])
  }
}
