import { computed, ref, shallowRef, type ComputedRef } from 'vue'
import { useI18n } from 'vue-i18n'
import { useRouter } from 'vue-router'
import { messageFor } from '@/core/api/messages'
import { useToastStore } from '@/kit'
import { scopeLocation, type ListScope } from '@/library/list/scope'
import type { useKeptFavorites } from '@/library/list/useKeptFavorites'
import { useVaultStore } from '@/vault/store/vaultStore'
import { isOkEntry, type EntryView } from '@/vault/store/views'
import { entryInputOf } from './entryInput'
import { neighbourOf } from './neighbour'
import { useUndoCountdown } from './useUndoCountdown'

export const DELETE_UNDO_SECONDS = 8
export const UNFAVORITE_UNDO_SECONDS = 3
export const FAVORITE_TOAST_MS = 2000

export type EntryDialogKind = 'delete' | 'move' | 'share'

export interface EntryActionFacts {
  scope: ComputedRef<ListScope>
  visibleIds: ComputedRef<readonly string[]>
  /** The entry the route names, if any. */
  routeEntryId: ComputedRef<string | undefined>
  kept: ReturnType<typeof useKeptFavorites>
}

interface Pending {
  id: string
  collectionId: string
  title: string
}

function titleOf(entry: EntryView): string {
  return isOkEntry(entry) ? entry.state.payload.title : ''
}

function hasCode(error: unknown, code: string): boolean {
  return typeof error === 'object' && error !== null && (error as { code?: unknown }).code === code
}

/**
 * What the library view does with an entry: deleting with an undo period, restoring, moving,
 * duplicating, and the favorite mark with the favorites list's undo. Each ends on a sensible
 * entry of the list the user is in.
 */
export function useEntryActions(facts: EntryActionFacts) {
  const { t } = useI18n()
  const router = useRouter()
  const vault = useVaultStore()
  const toasts = useToastStore()

  const dialog = shallowRef<{ kind: EntryDialogKind; entryId: string } | null>(null)
  const dialogEntry = computed(() => (void vault.entries, dialog.value ? vault.entryById(dialog.value.entryId) : undefined))
  const busy = ref(false)
  const dialogError = ref<string | null>(null)

  function open(kind: EntryDialogKind, entry: EntryView): void {
    dialogError.value = null
    dialog.value = { kind, entryId: entry.id }
  }

  function close(): void {
    if (!busy.value) dialog.value = null
  }

  const neighbourLocation = (id: string) => scopeLocation(facts.scope.value, neighbourOf(facts.visibleIds.value, id))
  /** The list the entry is shown in after it went to `collectionId`. */
  const locationIn = (collectionId: string, id: string) =>
    facts.scope.value.kind === 'collection' ? scopeLocation({ kind: 'collection', id: collectionId }, id) : scopeLocation(facts.scope.value, id)

  // ---- deleting and restoring
  const deletion = shallowRef<Pending | null>(null)
  const deletionError = ref<string | null>(null)
  const restoring = ref(false)
  const deletionCountdown = useUndoCountdown()

  function endDeletion(): void {
    deletionCountdown.stop()
    deletion.value = null
    deletionError.value = null
    restoring.value = false
  }

  async function confirmDelete(): Promise<void> {
    const entry = dialogEntry.value
    if (!entry || busy.value) return
    const target = neighbourLocation(entry.id)
    const pending = { id: entry.id, collectionId: entry.collectionId, title: titleOf(entry) }
    busy.value = true
    dialogError.value = null
    try {
      await vault.deleteItem(entry.id)
    } catch (error) {
      dialogError.value = messageFor(error)
      return
    } finally {
      busy.value = false
    }
    dialog.value = null
    toasts.clear()
    endDeletion()
    deletion.value = pending
    deletionCountdown.start(DELETE_UNDO_SECONDS, endDeletion)
    void router.replace(target)
  }

  async function undoDelete(): Promise<void> {
    const pending = deletion.value
    if (!pending || restoring.value) return
    restoring.value = true
    try {
      const restored = await vault.restoreItem(pending.collectionId, pending.id)
      if (deletion.value !== pending) return
      endDeletion()
      toasts.success(t('delete.restored', { title: pending.title }))
      void router.push(scopeLocation(facts.scope.value, restored.id))
    } catch (error) {
      if (deletion.value !== pending) return
      restoring.value = false
      deletionError.value = hasCode(error, 'restore_expired') ? t('delete.restoreFailed') : messageFor(error)
    }
  }

  // ---- moving and duplicating
  async function confirmMove(targetCollectionId: string): Promise<void> {
    const entry = dialogEntry.value
    if (!entry || !isOkEntry(entry) || busy.value) return
    busy.value = true
    try {
      const moved = await vault.updateItem(entry.id, entryInputOf(entry.state.payload), targetCollectionId)
      dialog.value = null
      toasts.success(t('moveEntry.moved', { title: moved.state.payload.title }))
      void router.replace(locationIn(targetCollectionId, moved.id))
    } catch (error) {
      toasts.error(messageFor(error))
    } finally {
      busy.value = false
    }
  }

  async function duplicate(entry: EntryView): Promise<void> {
    if (!isOkEntry(entry)) return
    void vault.collections
    const target = vault.canWrite(entry.collectionId) ? entry.collectionId : vault.collections.find((candidate) => vault.canWrite(candidate.id))?.id
    if (!target) return
    const input = entryInputOf(entry.state.payload)
    try {
      const copy = await vault.createItem(target, { ...input, title: t('vault.entry.copyTitle', { title: input.title }) })
      toasts.success(t('moveEntry.duplicated', { title: copy.state.payload.title }))
      void router.push(locationIn(target, copy.id))
    } catch (error) {
      toasts.error(messageFor(error))
    }
  }

  // ---- the favorite mark and the favorites list's undo
  const unfavorite = shallowRef<{ id: string; title: string } | null>(null)
  const unfavoriteCountdown = useUndoCountdown()
  const undoingFavorite = ref(false)

  function expireUnfavorite(): void {
    const pending = unfavorite.value
    unfavoriteCountdown.stop()
    unfavorite.value = null
    if (!pending) return
    if (facts.routeEntryId.value === pending.id) void router.replace(neighbourLocation(pending.id))
    facts.kept.release(pending.id)
  }

  /** What the view learns before a change of the mark is written, and again after a failed write. */
  function noteFavorite(id: string, favorite: boolean): void {
    if (favorite) {
      facts.kept.release(id)
      if (unfavorite.value?.id === id) {
        unfavoriteCountdown.stop()
        unfavorite.value = null
      }
      return
    }
    if (facts.scope.value.kind !== 'favorites') return
    expireUnfavorite()
    const entry = vault.entryById(id)
    facts.kept.keep(id)
    unfavorite.value = { id, title: entry ? titleOf(entry) : '' }
    unfavoriteCountdown.start(UNFAVORITE_UNDO_SECONDS, expireUnfavorite)
  }

  /**
   * The `favorite` shortcut. It writes the state the user saw when pressing the key, not a toggle
   * of whatever the store holds when the write runs, so a sync in between cannot invert it.
   */
  async function setFavoriteByKey(entry: EntryView): Promise<void> {
    const next = !vault.isFavorite(entry.id)
    const quietly = facts.scope.value.kind === 'favorites' && !next
    noteFavorite(entry.id, next)
    try {
      await vault.setFavorite(entry.id, next)
      if (!quietly) toasts.success(t(next ? 'vault.entry.favoriteOn' : 'vault.entry.favoriteOff'), FAVORITE_TOAST_MS)
    } catch (error) {
      noteFavorite(entry.id, !next)
      toasts.error(messageFor(error))
    }
  }

  async function undoUnfavorite(): Promise<void> {
    const pending = unfavorite.value
    if (!pending || undoingFavorite.value) return
    undoingFavorite.value = true
    unfavoriteCountdown.stop()
    try {
      await vault.setFavorite(pending.id, true)
      noteFavorite(pending.id, true)
      toasts.success(t('vault.entry.favoriteOn'), FAVORITE_TOAST_MS)
    } catch (error) {
      toasts.error(messageFor(error))
      expireUnfavorite()
    } finally {
      undoingFavorite.value = false
    }
  }

  return {
    dialog,
    dialogEntry,
    busy,
    dialogError,
    open,
    close,
    confirmDelete,
    confirmMove,
    duplicate,
    deletion: computed(() =>
      deletion.value
        ? { message: deletionError.value ?? t('delete.deleted', { title: deletion.value.title }), error: deletionError.value !== null, seconds: deletionCountdown.seconds.value, busy: restoring.value }
        : null,
    ),
    undoDelete,
    unfavorite: computed(() => (unfavorite.value ? { message: t('vault.entry.favoriteOff'), error: false, seconds: unfavoriteCountdown.seconds.value, busy: undoingFavorite.value } : null)),
    undoUnfavorite,
    noteFavorite,
    setFavoriteByKey,
  }
}

export type EntryActions = ReturnType<typeof useEntryActions>
