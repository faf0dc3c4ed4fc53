import { defineStore } from 'pinia'
import { readonly, ref } from 'vue'

/** Whether something escaped a screen; cleared only by reloading the page. */
export const useAppErrorStore = defineStore('appError', () => {
  const failed = ref(false)
  const where = ref<string | null>(null)

  function report(error: unknown, place?: string | null): void {
    if (!failed.value) console.error(`Unerwarteter Fehler (${place || 'unbekannt'})`, error)
    failed.value = true
    where.value = place || null
  }

  function reset(): void {
    failed.value = false
    where.value = null
  }

  return { failed: readonly(failed), where: readonly(where), report, reset }
})
