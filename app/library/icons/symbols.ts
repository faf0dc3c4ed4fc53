import { entryIconIds, type EntryIconId } from '@/vault/records/entryRecord'

/** The eighteen symbols an entry may choose for its tile, in the order the editor offers them. */
export const TILE_SYMBOLS: readonly EntryIconId[] = entryIconIds

/** The symbol notes show when they chose none. */
export const NOTE_SYMBOL: EntryIconId = 'file-text'

const symbolNames: ReadonlySet<string> = new Set(entryIconIds)

export function isTileSymbol(name: unknown): name is EntryIconId {
  return typeof name === 'string' && symbolNames.has(name)
}

/** Catalogue key of a symbol's name ("Dokument", "WLAN", …). */
export function symbolLabelKey(name: EntryIconId): string {
  return `vault.editor.icons.${name}`
}
