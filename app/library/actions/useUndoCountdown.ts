import { getCurrentScope, onScopeDispose, ref } from 'vue'

/**
 * A countdown in whole seconds for an undo snackbar: it starts at the period, goes down by one
 * every second and calls `onExpire` at 0. Starting again replaces the running one.
 */
export function useUndoCountdown() {
  const seconds = ref(0)
  let timer: ReturnType<typeof setInterval> | null = null

  function stop(): void {
    if (timer !== null) clearInterval(timer)
    timer = null
  }

  function start(period: number, onExpire: () => void): void {
    stop()
    seconds.value = period
    timer = setInterval(() => {
      seconds.value -= 1
      if (seconds.value > 0) return
      stop()
      onExpire()
    }, 1000)
  }

  if (getCurrentScope()) onScopeDispose(stop)
  return { seconds, start, stop }
}
