const MAX_FAILURES = 5
const BLOCK_MS = 30_000

/** Slows down password guessing on the lock screen: five wrong passwords block for 30 seconds. */
export class UnlockLimiter {
  private failures = 0
  private blockedUntil = 0

  get failureCount(): number {
    return this.failures
  }

  remainingSeconds(now: number): number {
    return now < this.blockedUntil ? Math.ceil((this.blockedUntil - now) / 1000) : 0
  }

  recordFailure(now: number): void {
    if (now < this.blockedUntil) return
    this.failures += 1
    if (this.failures >= MAX_FAILURES) {
      this.blockedUntil = now + BLOCK_MS
      this.failures = 0
    }
  }

  recordSuccess(): void {
    this.failures = 0
    this.blockedUntil = 0
  }
}
