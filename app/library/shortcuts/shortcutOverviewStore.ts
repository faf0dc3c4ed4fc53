import { defineStore } from 'pinia'
import { readonly, ref } from 'vue'

/** Whether the shortcuts overview is shown; the frame's `overview` shortcut toggles it. */
export const useShortcutOverviewStore = defineStore('shortcutOverview', () => {
  const open = ref(false)

  return {
    open: readonly(open),
    show: () => {
      open.value = true
    },
    hide: () => {
      open.value = false
    },
    toggle: () => {
      open.value = !open.value
    },
  }
})
