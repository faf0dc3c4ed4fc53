import { computed, reactive, ref, shallowRef } from 'vue'
import { useI18n } from 'vue-i18n'
import { useVersionStore } from '@/core/version/versionStore'
import { useToastStore } from '@/kit'
import { ItemConflictError } from '@/vault/errors/appError'
import { useVaultStore } from '@/vault/store/vaultStore'
import type { OkEntryView } from '@/vault/store/views'
import { changeSnapshot, editorInput, startingValues, type EditableType, type EditorValues } from './editorValues'
import { saveFailure, titleTooLong, type SaveFailure } from './fieldErrors'
import { useLeaveGuard } from './useLeaveGuard'

export interface EditorSetup {
  mode: 'new' | 'edit'
  type: EditableType
  /** The target collection at the start: the entry's, or the one chosen for a new entry. */
  collectionId: string
  entry?: OkEntryView
  /** Makes the starting password of a new login; null when generating failed. */
  generate: () => string | null
  /** Brings `values` up to date with fields that write lazily (the note); called before anything
   * reads them: saving, and every question whether something changed. */
  flush?: () => void
}

/** Where the view goes after the editor is done. */
export type EditorOutcome = { kind: 'saved'; id: string } | { kind: 'reload'; id: string | null }

/**
 * The editor's state and its operations: starting values, change detection against the snapshot
 * taken after the starting password, writability, save with its field errors, and the two ways
 * out of a conflict. The component only draws it and forwards the outcomes.
 */
export function useEntryEditor(setup: EditorSetup) {
  const { t } = useI18n()
  const vault = useVaultStore()
  const version = useVersionStore()
  const toasts = useToastStore()
  const stored = setup.entry?.state.payload

  const values = reactive<EditorValues>(startingValues(setup.collectionId, stored))
  const generated = ref(false)
  if (setup.mode === 'new' && setup.type === 'password') {
    const password = setup.generate()
    if (password) {
      values.password = password
      generated.value = true
    }
  }
  // Taken after the generated password, so an untouched new entry counts as unchanged.
  const snapshot = changeSnapshot(values)
  const changed = computed(() => changeSnapshot(values) !== snapshot)

  const fieldErrors = ref<SaveFailure['fields']>({})
  const generalError = ref<string | null>(null)
  const conflict = shallowRef<ItemConflictError | null>(null)
  /** The entry is gone from the vault (a sync brought its deletion), whatever the error says. */
  const conflictGone = ref(false)
  const busy = ref(false)
  const guard = useLeaveGuard(() => {
    setup.flush?.()
    return changed.value
  })

  const writable = computed(() => !version.readOnly && vault.online && (void vault.collections, vault.canWrite(values.collectionId)))
  /** Why nothing can be saved, or null. */
  const blockedText = computed(() => {
    if (writable.value) return null
    return vault.online && !version.readOnly ? t('vault.editor.readOnlyText') : t('toast.offline')
  })
  const conflictText = computed(() => {
    if (!conflict.value) return null
    return t(conflict.value.deleted || conflictGone.value ? 'errors.code.item_deleted' : 'errors.code.item_conflict')
  })
  const titleError = computed(() => fieldErrors.value.title ?? titleTooLong(values.title))

  function input() {
    return editorInput(setup.type, values, stored?.totp ?? null)
  }

  function fail(error: unknown): void {
    const failure = saveFailure(error, values)
    fieldErrors.value = failure.fields
    generalError.value = failure.general
  }

  function clearErrors(): void {
    fieldErrors.value = {}
    generalError.value = null
    conflict.value = null
    conflictGone.value = false
  }

  async function save(): Promise<EditorOutcome | null> {
    setup.flush?.()
    if (busy.value || !writable.value) return null
    clearErrors()
    busy.value = true
    try {
      const draft = input()
      let saved: OkEntryView
      if (setup.mode === 'new') {
        saved = await vault.createItem(values.collectionId, draft)
        toasts.success(t('vault.editor.createdToast', { title: saved.state.payload.title }))
      } else {
        const entry = setup.entry
        if (!entry) throw new Error('editing needs an entry')
        // A sync may have brought another device's version while the user typed: saving over it
        // would lose that change without a word, so it is a conflict like the server's.
        const latest = vault.entryById(entry.id)
        if (!latest || latest.revision !== entry.revision) {
          conflictGone.value = !latest
          throw new ItemConflictError(entry.id, null)
        }
        const target = values.collectionId !== entry.collectionId ? values.collectionId : undefined
        saved = await vault.updateItem(entry.id, draft, target)
        toasts.success(t('vault.editor.savedToast', { title: saved.state.payload.title }))
      }
      guard.markLeft()
      return { kind: 'saved', id: saved.id }
    } catch (error) {
      if (error instanceof ItemConflictError) {
        conflict.value = error
        generalError.value = null
      } else {
        fail(error)
      }
      return null
    } finally {
      busy.value = false
    }
  }

  /** Drops the user's values and shows the server's version (or nothing, when it was deleted). */
  async function loadCurrent(): Promise<EditorOutcome | null> {
    const current = conflict.value
    if (!current || busy.value) return null
    busy.value = true
    try {
      const entry = await vault.acceptCurrent(current)
      guard.markLeft()
      return { kind: 'reload', id: entry?.id ?? null }
    } catch (error) {
      generalError.value = saveFailure(error, values).general
      return null
    } finally {
      busy.value = false
    }
  }

  /** Keeps the user's values as a new entry beside the server's version. */
  async function saveCopy(): Promise<EditorOutcome | null> {
    setup.flush?.()
    if (!conflict.value || busy.value) return null
    busy.value = true
    try {
      const copy = await vault.saveAsCopy(values.collectionId, input())
      toasts.success(t('vault.editor.createdToast', { title: copy.state.payload.title }))
      guard.markLeft()
      return { kind: 'saved', id: copy.id }
    } catch (error) {
      fail(error)
      return null
    } finally {
      busy.value = false
    }
  }

  return {
    values,
    generated,
    changed,
    fieldErrors,
    titleError,
    generalError,
    conflict,
    conflictText,
    busy,
    writable,
    blockedText,
    storedTotp: stored?.totp ?? null,
    guard,
    save,
    loadCurrent,
    saveCopy,
  }
}
