export const SYNC_INTERVAL_MS = 30_000

/**
 * Runs `sync` every 30 seconds and whenever the window gains focus or the network returns.
 * Failures are the vault store's to record, so they are swallowed here.
 */
export function createPeriodicSync(sync: () => Promise<unknown>, scope: Pick<Window, 'addEventListener' | 'removeEventListener'> | null = typeof window === 'undefined' ? null : window) {
  let timer: ReturnType<typeof setInterval> | null = null
  const run = () => void sync().catch(() => undefined)

  function stop(): void {
    if (timer !== null) clearInterval(timer)
    timer = null
    scope?.removeEventListener('focus', run)
    scope?.removeEventListener('online', run)
  }

  function start(): void {
    stop()
    timer = setInterval(run, SYNC_INTERVAL_MS)
    scope?.addEventListener('focus', run)
    scope?.addEventListener('online', run)
  }

  return { start, stop, get running() { return timer !== null } }
}
