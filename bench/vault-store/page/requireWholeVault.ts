import type { VaultStore } from '@/vault/store/vaultStore'

/** A benchmark that times a vault with missing or damaged entries measures nothing: it fails. */
export function requireWholeVault(vault: VaultStore, count: number, step: string): void {
  const damaged = vault.entries.filter((entry) => entry.state.kind !== 'ok').length
  if (!vault.ready || vault.entries.length !== count || damaged > 0) {
    throw new Error(`${step}: expected ${count} readable entries, found ${vault.entries.length} (${damaged} damaged, ready ${vault.ready})`)
  }
}
