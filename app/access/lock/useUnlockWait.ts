import { onScopeDispose, ref } from 'vue'

export const WAIT_TICK_MS = 1000

/** The seconds a blocked unlock must still wait, refreshed every second until they reach 0. */
export function useUnlockWait(read: () => number) {
  const seconds = ref(0)
  let ticker: ReturnType<typeof setInterval> | undefined

  function stop(): void {
    clearInterval(ticker)
    ticker = undefined
  }

  function restart(): void {
    stop()
    seconds.value = read()
    if (seconds.value <= 0) return
    ticker = setInterval(() => {
      seconds.value = read()
      if (seconds.value <= 0) stop()
    }, WAIT_TICK_MS)
  }

  onScopeDispose(stop)
  return { seconds, restart, stop }
}
