import { onBeforeUnmount, readonly, ref, watch, type WatchSource } from 'vue'

/** How long revealed recovery words stay on screen. */
export const WORDS_VISIBLE_MS = 30_000

/**
 * Recovery words that live only in this tab's memory: they hide again after 30 seconds, on any
 * change of `sessionState` (a lock, a sign-out) and when the tab goes away.
 */
export function useRevealedWords(sessionState: WatchSource<unknown>) {
  const words = ref<string[]>([])
  const confirmed = ref(false)
  let timer: ReturnType<typeof setTimeout> | undefined

  function hide(): void {
    clearTimeout(timer)
    timer = undefined
    words.value = []
    confirmed.value = false
  }

  function show(revealed: string[]): void {
    hide()
    words.value = revealed
    timer = setTimeout(hide, WORDS_VISIBLE_MS)
  }

  watch(sessionState, hide)
  onBeforeUnmount(hide)

  return { words: readonly(words), confirmed, show, hide }
}
