import type { Item } from '@/core/api/endpoints/wireTypes'
import { newUuid } from '@/vault/crypto/ids'
import { buildEntryRecord } from '@/vault/records/buildEntryRecord'
import type { EntryRecord } from '@/vault/records/entryRecord'
import { sealEntry } from '@/vault/records/sealEntry'

const WORDS = ['bank', 'mail', 'shop', 'reise', 'arbeit', 'cloud', 'forum', 'spiel', 'strom', 'handy']
const FIRST_CHANGE = Date.UTC(2025, 0, 1)

/**
 * A vault of a typical mix: mostly logins with user name and website, every fifth a note with
 * some Markdown and umlauts, every seventh with a one-time code; one tag each.
 */
export function benchRecords(count: number): EntryRecord[] {
  const records: EntryRecord[] = []
  for (let i = 0; i < count; i++) {
    const word = WORDS[i % WORDS.length]!
    const note = i % 5 === 0
    const draft = {
      type: note ? 'note' : 'password',
      title: `${word} Konto ${i}`,
      username: note ? null : `person${i}@example.org`,
      password: note ? null : `pw-${i}-${word}`,
      urls: note ? [] : [`https://${WORDS[(i * 7) % WORDS.length]}.example.org/login`],
      totp: !note && i % 7 === 0 ? 'JBSWY3DPEHPK3PXP' : null,
      tags: [WORDS[(i * 3) % WORDS.length]!],
      notes: note ? `# Notiz ${i}\n- Zugang für **${WORDS[(i * 9) % WORDS.length]}**\n- Größe: ${i % 40} Einträge` : '',
    }
    records.push(buildEntryRecord(draft, undefined, new Date(FIRST_CHANGE + i * 60_000)))
  }
  return records
}

export interface ItemOwner {
  collectionId: string
  key: Uint8Array
  userId: string
}

/** Item resources as the server would send them, each record sealed under the collection key. */
export function sealedItems(records: readonly EntryRecord[], owner: ItemOwner): Item[] {
  return records.map((record, i) => {
    const id = newUuid()
    return {
      id,
      collection_id: owner.collectionId,
      revision: i + 1,
      key_version: 1,
      created_by: owner.userId,
      updated_by: owner.userId,
      created_at: record.created_at,
      updated_at: record.updated_at,
      encrypted_payload: sealEntry(owner.key, record, id, owner.collectionId),
      deleted: false,
    }
  })
}
