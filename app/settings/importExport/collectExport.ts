import type { VaultStore } from '@/vault/store/vaultStore'
import { isOkEntry } from '@/vault/store/views'
import type { ExportCollection } from './exportEntries'

export const WHOLE_VAULT = 'all'

/** The readable collections (all, or the chosen one) with their readable entries; damaged ones are counted. */
export function collectExport(vault: Pick<VaultStore, 'collections' | 'itemsOf'>, scope: string): { collections: ExportCollection[]; unreadable: number } {
  let unreadable = 0
  const collections = vault.collections
    .filter((collection) => collection.state.kind === 'ok' && (scope === WHOLE_VAULT || collection.id === scope))
    .map((collection) => {
      const items = vault.itemsOf(collection.id)
      const entries = items.filter(isOkEntry).map((entry) => entry.state.payload)
      unreadable += items.length - entries.length
      return { name: collection.state.name, color: collection.state.color, entries }
    })
  return { collections, unreadable }
}

/** "coffermaster-2026-12-17.json": the date of the export in the file name. */
export function exportFileName(kind: 'json' | 'csv', now: Date = new Date()): string {
  const day = [now.getFullYear(), String(now.getMonth() + 1).padStart(2, '0'), String(now.getDate()).padStart(2, '0')].join('-')
  return `coffermaster-${day}.${kind}`
}
