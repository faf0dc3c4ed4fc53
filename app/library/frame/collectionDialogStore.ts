import { defineStore } from 'pinia'
import { computed, ref } from 'vue'

export type CollectionDialogKind = 'create' | 'rename' | 'color' | 'delete' | 'leave' | 'rotate'

/** Which collection dialog is open: creating needs no collection, every other kind names one. */
export type CollectionDialogAction = { kind: 'create' } | { kind: Exclude<CollectionDialogKind, 'create'>; id: string }

/** The one collection dialog of the frame; the sidebar, list header and banners open it. */
export const useCollectionDialogStore = defineStore('collectionDialog', () => {
  const action = ref<CollectionDialogAction | null>(null)

  function open(next: CollectionDialogAction): void {
    action.value = next
  }

  function close(): void {
    action.value = null
  }

  return { action: computed(() => action.value), open, close }
})
