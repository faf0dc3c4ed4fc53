import { kdfRunner, type KdfRunner } from '@/core/kdf/kdfRunner'
import { isCryptoError } from '@/vault/crypto/cryptoError'
import { fromBase64Url, toBase64Url, utf8Decode, utf8Encode, wipe } from '@/vault/crypto/encoding'
import { openEnvelope, sealEnvelope } from '@/vault/crypto/envelope'
import { initSodium, requireSodium } from '@/vault/crypto/sodium'
import { validateKdf, type KdfParams } from '@/vault/keys/kdfParams'
import { parseEntryRecord } from '@/vault/records/parseEntryRecord'
import type { ExportCollection } from './exportEntries'
import { ImportFileError } from './importTypes'

export const EXPORT_FORMAT = 'coffermaster-export'
/** The additional data of the one sealed payload; binds it to this format and version. */
export const EXPORT_LABEL = 'coffermaster-export-v1'
export const EXPORT_KDF: KdfParams = { algorithm: 'argon2id13', opslimit: 3, memlimit: 64 * 1024 * 1024 }
const SALT_BYTES = 16

/** The first 32 bytes of a 64-byte Argon2id output (the page's derivation worker derives 64). */
async function exportKey(password: string, salt: Uint8Array, kdf: KdfParams, runner: KdfRunner): Promise<Uint8Array> {
  const passwordBytes = utf8Encode(password.normalize('NFC'))
  try {
    const output = await runner.derive({ password: passwordBytes, salt: salt.slice(), opslimit: kdf.opslimit, memlimit: kdf.memlimit })
    const key = output.slice(0, 32)
    wipe(output)
    return key
  } finally {
    wipe(passwordBytes)
  }
}

/** The whole export as one JSON text; see docs/import-export.md for the layout. */
export async function sealExport(
  collections: readonly ExportCollection[],
  password: string,
  { kdf = EXPORT_KDF, runner = kdfRunner, now = new Date() }: { kdf?: KdfParams; runner?: KdfRunner; now?: Date } = {},
): Promise<string> {
  await initSodium()
  const salt = requireSodium().randombytes_buf(SALT_BYTES)
  const key = await exportKey(password, salt, kdf, runner)
  try {
    const content = { v: 1, collections: collections.map(({ name, color, entries }) => ({ name, ...(color ? { color } : {}), entries })) }
    const payload = sealEnvelope(key, JSON.stringify(content), EXPORT_LABEL)
    const file = { format: EXPORT_FORMAT, version: 1, exported_at: now.toISOString(), kdf: { ...kdf, salt: toBase64Url(salt) }, payload }
    return `${JSON.stringify(file, null, 2)}\n`
  } finally {
    wipe(key)
  }
}

function readHeader(text: string): { kdf: KdfParams; salt: Uint8Array; payload: unknown } {
  try {
    const file = JSON.parse(text) as Record<string, unknown>
    if (file?.format !== EXPORT_FORMAT || file.version !== 1) throw new Error('format')
    const kdf = file.kdf as Record<string, unknown>
    return { kdf: validateKdf(kdf), salt: fromBase64Url(kdf.salt, SALT_BYTES), payload: file.payload }
  } catch {
    throw new ImportFileError('badExport')
  }
}

/** True when the text is our export's wrapper (the password is asked before it is opened). */
export function checkExportHeader(text: string): void {
  readHeader(text)
}

/** Opens an export; a wrong password (or a changed file) is `wrongPassword`, a damaged layout `badExport`. */
export async function openExport(text: string, password: string, runner: KdfRunner = kdfRunner): Promise<ExportCollection[]> {
  const { kdf, salt, payload } = readHeader(text)
  await initSodium()
  const key = await exportKey(password, salt, kdf, runner)
  let plain: Uint8Array
  try {
    plain = openEnvelope(key, payload, EXPORT_LABEL)
  } catch (error) {
    if (isCryptoError(error)) throw new ImportFileError('wrongPassword')
    throw error
  } finally {
    wipe(key)
  }
  try {
    const content = JSON.parse(utf8Decode(plain)) as { collections: { name: unknown; color?: unknown; entries: unknown[] }[] }
    return content.collections.map((collection) => ({
      name: String(collection.name ?? ''),
      ...(typeof collection.color === 'string' ? { color: collection.color } : {}),
      entries: collection.entries.map((entry) => parseEntryRecord(entry)),
    }))
  } catch {
    throw new ImportFileError('badExport')
  } finally {
    wipe(plain)
  }
}
