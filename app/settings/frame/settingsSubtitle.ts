import { readonly, ref } from 'vue'

const subtitle = ref<string | null>(null)

/**
 * The line under the settings title that a tab may fill while it is shown (the accounts tab
 * counts its people there); the tab empties it again when it is left.
 */
export const settingsSubtitle = {
  text: readonly(subtitle),
  set(text: string | null): void {
    subtitle.value = text
  },
}
