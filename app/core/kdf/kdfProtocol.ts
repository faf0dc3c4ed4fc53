/** What the page posts to the key-derivation worker; `password` and `salt` are copies. */
export interface KdfRequest {
  id: number
  password: Uint8Array
  salt: Uint8Array
  opslimit: number
  memlimit: number
}

/** The worker's answer; on success the output's buffer is transferred, not copied. */
export type KdfReply = { id: number; ok: true; output: Uint8Array } | { id: number; ok: false; error: string }

export const KDF_OUTPUT_BYTES = 64
