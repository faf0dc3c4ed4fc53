import { onScopeDispose, ref, watch, type Ref } from 'vue'

export const SEARCH_DEBOUNCE_MS = 150

/**
 * The text the search runs on: the typed text 150 ms after its last change. The first key after
 * an empty search applies at once, so a search starts without a pause; clearing the text applies
 * at once too, so typing again after a clear counts as a first key.
 */
export function useSearchedText(typed: () => string, delayMs = SEARCH_DEBOUNCE_MS): Readonly<Ref<string>> {
  const searched = ref(typed())
  let timer: ReturnType<typeof setTimeout> | undefined

  watch(typed, (text) => {
    clearTimeout(timer)
    if (searched.value.trim() === '' || text === '') {
      searched.value = text
      return
    }
    timer = setTimeout(() => (searched.value = typed()), delayMs)
  })
  onScopeDispose(() => clearTimeout(timer))
  return searched
}
