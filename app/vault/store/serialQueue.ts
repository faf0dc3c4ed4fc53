/**
 * One strict order for every write and sync: an operation starts when the previous one has
 * finished, whether it succeeded or failed. A queued sync that has not started yet is shared.
 */
export class SerialQueue {
  private tail: Promise<unknown> = Promise.resolve()
  private waitingSync: Promise<boolean> | null = null

  enqueue<T>(operation: () => Promise<T>): Promise<T> {
    const result = this.tail.then(operation, operation)
    this.tail = result.catch(() => undefined)
    return result
  }

  enqueueSync(sync: () => Promise<boolean>): Promise<boolean> {
    if (this.waitingSync) return this.waitingSync
    const shared = this.enqueue(() => {
      this.waitingSync = null
      return sync()
    })
    this.waitingSync = shared
    return shared
  }
}
