import { defineStore } from 'pinia'
import { readonly, ref } from 'vue'

/** The collection whose share dialog is open, or none; the sharing screens show the dialog. */
export const useShareDialogStore = defineStore('shareDialog', () => {
  const collectionId = ref<string | null>(null)

  function open(id: string): void {
    collectionId.value = id
  }

  function close(): void {
    collectionId.value = null
  }

  return { collectionId: readonly(collectionId), open, close }
})
