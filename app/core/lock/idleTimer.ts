/**
 * Locks after the configured minutes without activity. `check` runs every second while the vault
 * is open and also at once when the window comes back, so a long sleep locks immediately.
 */
export class IdleTimer {
  lastActivity: number
  fired = false
  private repetition: ReturnType<typeof setInterval> | null = null

  constructor(
    private readonly now: () => number,
    private readonly minutes: () => number | null,
    private readonly onExpire: () => void,
  ) {
    this.lastActivity = now()
  }

  get running(): boolean {
    return this.repetition !== null
  }

  touch(): void {
    this.lastActivity = this.now()
  }

  check(): boolean {
    if (this.fired) return false
    const minutes = this.minutes()
    if (typeof minutes !== 'number' || this.now() - this.lastActivity < minutes * 60_000) return false
    this.fired = true
    this.onExpire()
    return true
  }

  start(intervalMs = 1000): void {
    this.stop()
    this.fired = false
    this.lastActivity = this.now()
    this.repetition = setInterval(() => this.check(), intervalMs)
  }

  stop(): void {
    if (this.repetition !== null) clearInterval(this.repetition)
    this.repetition = null
  }
}
