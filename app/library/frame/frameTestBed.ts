import { vi } from 'vitest'
import { reactive } from 'vue'
import { createMemoryHistory, createRouter } from 'vue-router'
import type { Member } from '@/core/api/endpoints/wireTypes'
import type { CollectionState, CollectionView, EntryView } from '@/vault/store/views'

/**
 * Stand-ins for the stores the frame reads (vault, health, session), shaped like the real ones, and
 * a router with the library's route names. Component tests install them with `vi.mock`.
 */
export const ME = '3f2c9a4e-7b1d-4c8e-9f0a-12ab34cd56ef'

export function member(userId: string, role: Member['role'], status: Member['status'] = 'active'): Member {
  return { user_id: userId, name: userId, email: `${userId}@example.org`, public_key: 'AA', role, status }
}

export function collection(
  id: string,
  facts: { name?: string; color?: string; kind?: CollectionState['kind']; isPersonal?: boolean; members?: Member[] } = {},
): CollectionView {
  const members = facts.members ?? [member(ME, 'owner')]
  const mine = members.find((entry) => entry.user_id === ME)
  return {
    id,
    keyVersion: 1,
    needsKeyRotation: false,
    isPersonal: facts.isPersonal ?? false,
    revision: 1,
    itemCount: 0,
    myRole: mine?.role ?? 'reader',
    myStatus: mine?.status ?? 'active',
    members,
    createdAt: '2024-01-01T00:00:00Z',
    updatedAt: '2024-01-01T00:00:00Z',
    state: { kind: facts.kind ?? 'ok', name: facts.name ?? id, color: facts.color ?? '#3B82C4' },
  }
}

export function fakeVault(collections: CollectionView[] = []) {
  const vault = reactive({
    collections,
    entries: [] as EntryView[],
    counts: { all: 0, favorites: 0, passwords: 0, notes: 0, totp: 0 },
    ready: true,
    online: true,
    syncState: 'idle' as 'idle' | 'syncing' | 'offline' | 'error',
    entryCounts: {} as Record<string, number>,
    // Public keys whose code the user confirmed, by user id.
    verifiedKeys: {} as Record<string, string>,
    verifiedKeyOf: (userId: string) => (vault.verifiedKeys[userId] ? { user_id: userId, public_key: vault.verifiedKeys[userId] } : undefined),
    collectionById: (id: string) => vault.collections.find((entry) => entry.id === id),
    itemsOf: (id: string) => Array.from({ length: vault.entryCounts[id] ?? 0 }, () => ({}) as EntryView),
    canManage: (id: string) => {
      const found = vault.collections.find((entry) => entry.id === id)
      return !!found && found.state.kind === 'ok' && found.myRole === 'owner' && found.myStatus === 'active'
    },
    createCollection: vi.fn(async (name: string, color?: string) => collection('c-new', { name, color: color ?? '#0E6E6A' })),
    updateCollection: vi.fn(async (id: string, _changes: { name?: string; color?: string }) => vault.collectionById(id)!),
    deleteCollection: vi.fn(async (id: string) => drop(id)),
    leaveCollection: vi.fn(async (id: string) => drop(id)),
    rotateKey: vi.fn(async (_id: string, _progress?: (done: number, total: number) => void) => undefined),
  })
  function drop(id: string): void {
    vault.collections = vault.collections.filter((entry) => entry.id !== id)
  }
  return vault
}

export type FakeVault = ReturnType<typeof fakeVault>

export function fakeSession() {
  return reactive({ account: { id: ME, name: 'Ada Lovelace', color: null as string | null }, lock: vi.fn(async () => undefined) })
}

export function fakeHealth() {
  return reactive({ report: null as null | { total: number; score: number | null; weak: unknown[]; reusedCount: number }, computing: false })
}

const Screen = { template: '<div class="screen">screen</div>' }

/** The signed-in routes by name, each showing a plain screen, under `shell` when given. */
export function frameRouter(shell?: object, extra: Array<{ path: string; component: object }> = []) {
  const children = [
    ...extra,
    { path: 'alle/:entryId?', name: 'all', component: Screen },
    { path: 'favoriten/:entryId?', name: 'favorites', component: Screen },
    { path: 'collection/:collectionId/:entryId?', name: 'collection', component: Screen },
    { path: 'suche/:entryId?', name: 'search', component: Screen },
    { path: 'sicherheit', name: 'security-health', component: Screen },
    { path: 'einstellungen', redirect: '/einstellungen/konto' },
    { path: 'einstellungen/konto', name: 'settings-konto', component: Screen },
  ]
  return createRouter({ history: createMemoryHistory(), routes: shell ? [{ path: '/', component: shell, children }] : children.map((route) => ({ ...route, path: `/${route.path}` })) })
}
