import { onScopeDispose, ref, watch, type Ref } from 'vue'

export const SLOW_HINT_DELAY_MS = 15_000

/** `slow` turns true once `running` has been true for 15 s without pause. */
export function useSlowHint(running: Ref<boolean>, delayMs = SLOW_HINT_DELAY_MS) {
  const slow = ref(false)
  let timer: ReturnType<typeof setTimeout> | undefined

  const stop = watch(
    running,
    (isRunning) => {
      clearTimeout(timer)
      slow.value = false
      if (isRunning) timer = setTimeout(() => (slow.value = true), delayMs)
    },
    { immediate: true },
  )
  onScopeDispose(() => {
    clearTimeout(timer)
    stop()
  })
  return { slow }
}
