import { computed, ref, watch } from 'vue'
import { useI18n } from 'vue-i18n'
import { useRoute, useRouter } from 'vue-router'
import { fieldMessages, messageFor } from '@/core/api/messages'
import { useToastStore } from '@/kit/toastStore'
import { DEFAULT_COLLECTION_COLOR } from '@/vault/collections/collectionMetadata'
import { useSharingStore } from '@/vault/sharing/sharingStore'
import { useVaultStore } from '@/vault/store/vaultStore'
import { useCollectionDialogStore } from './collectionDialogStore'
import { activeOwnerCount, isLastOwner } from './collectionMenuItems'
import { useUiStore } from './uiStore'

/**
 * The state and the submit of the one collection dialog: the form values, the field and general
 * errors, the progress of a key renewal, and what happens after success (toast, close, route).
 */
export function useCollectionDialog() {
  const { t } = useI18n()
  const dialog = useCollectionDialogStore()
  const vault = useVaultStore()
  const sharing = useSharingStore()
  const ui = useUiStore()
  const toasts = useToastStore()
  const route = useRoute()
  const router = useRouter()

  const name = ref('')
  const color = ref(DEFAULT_COLLECTION_COLOR)
  const nameError = ref('')
  const generalError = ref('')
  const running = ref(false)
  const progress = ref<{ done: number; total: number } | null>(null)

  const action = computed(() => dialog.action)
  const collectionId = computed(() => (action.value && action.value.kind !== 'create' ? action.value.id : null))
  const collection = computed(() => (collectionId.value ? vault.collectionById(collectionId.value) : undefined))
  const collectionName = computed(() => collection.value?.state.name ?? '')
  const entryCount = computed(() => (collectionId.value ? vault.itemsOf(collectionId.value).length : 0))
  const lastOwner = computed(() => {
    const current = collection.value
    return !!current && isLastOwner({ owner: vault.canManage(current.id), owners: activeOwnerCount(current) })
  })
  const refusesLeave = computed(() => action.value?.kind === 'leave' && lastOwner.value)
  // The same block as in the share dialog: no renewal while a member's key changed.
  const rotationBlockedBy = computed(() => (action.value?.kind === 'rotate' && collectionId.value ? sharing.rotationBlockedBy(collectionId.value) : undefined))
  const refused = computed(() => refusesLeave.value || rotationBlockedBy.value !== undefined)

  watch(
    action,
    (next) => {
      const current = next && next.kind !== 'create' ? vault.collectionById(next.id) : undefined
      name.value = next?.kind === 'create' ? '' : (current?.state.name ?? '')
      color.value = (current?.state.color ?? DEFAULT_COLLECTION_COLOR).toUpperCase()
      nameError.value = ''
      generalError.value = ''
      progress.value = null
    },
    { immediate: true },
  )

  // A collection that vanished meanwhile (another member deleted it) has nothing left to act on.
  watch(collection, (current) => {
    if (!current && collectionId.value && !running.value) dialog.close()
  })

  function close(): void {
    if (!running.value) dialog.close()
  }

  /** After leaving or deleting: a list showing the collection goes back to all entries. */
  function leaveRoutesOf(id: string): void {
    if (ui.libraryScope.kind === 'collection' && ui.libraryScope.id === id) ui.setLibraryScope({ kind: 'all' })
    if (route.name === 'collection' && route.params.collectionId === id) void router.push({ name: 'all' })
  }

  async function perform(): Promise<void> {
    const current = action.value!
    if (current.kind === 'create') {
      const created = await vault.createCollection(name.value.trim(), color.value)
      dialog.close()
      toasts.success(t('vault.collection.created', { name: created.state.name }))
      void router.push({ name: 'collection', params: { collectionId: created.id } })
      return
    }
    const { id } = current
    const shownName = collectionName.value
    switch (current.kind) {
      case 'rename': {
        const trimmed = name.value.trim()
        await vault.updateCollection(id, { name: trimmed })
        toasts.success(t('vault.collection.renamed', { name: trimmed }))
        break
      }
      case 'color':
        await vault.updateCollection(id, { color: color.value })
        toasts.success(t('vault.collection.colorChanged', { name: shownName }))
        break
      case 'rotate':
        progress.value = { done: 0, total: entryCount.value }
        await sharing.rotateKey(id, (done, total) => {
          progress.value = { done, total }
        })
        toasts.success(t('share.rotated'))
        break
      case 'leave':
        await vault.leaveCollection(id)
        toasts.success(t('vault.collection.left', { name: shownName }))
        leaveRoutesOf(id)
        break
      case 'delete':
        await vault.deleteCollection(id)
        toasts.success(t('vault.collection.deleted', { name: shownName }))
        leaveRoutesOf(id)
        break
    }
    dialog.close()
  }

  async function submit(): Promise<void> {
    const current = action.value
    if (!current || running.value) return
    // The last owner cannot leave, a changed key blocks the renewal; the dialog already says why.
    if (refused.value) return
    const named = current.kind === 'create' || current.kind === 'rename'
    if (named && name.value.trim() === '') {
      nameError.value = t('vault.collection.nameRequired')
      return
    }
    nameError.value = ''
    generalError.value = ''
    running.value = true
    try {
      await perform()
    } catch (error) {
      const forName = named ? fieldMessages(error).name : undefined
      if (forName) nameError.value = forName
      else generalError.value = messageFor(error)
      progress.value = null
    } finally {
      running.value = false
    }
  }

  return { action, collection, collectionName, entryCount, lastOwner, refusesLeave, rotationBlockedBy, refused, name, color, nameError, generalError, running, progress, submit, close }
}
