export type LockMessage = 'lock' | 'logout'

export function isLockMessage(value: unknown): value is LockMessage {
  return value === 'lock' || value === 'logout'
}

/** In-page publish/subscribe for the two lock messages; subscribers are called in order. */
export function createLockBus() {
  const handlers: ((message: LockMessage) => void)[] = []
  return {
    broadcast(message: LockMessage): void {
      for (const handler of [...handlers]) handler(message)
    },
    subscribe(handler: (message: LockMessage) => void): () => void {
      handlers.push(handler)
      return () => {
        const index = handlers.indexOf(handler)
        if (index >= 0) handlers.splice(index, 1)
      }
    },
  }
}

export type LockBus = ReturnType<typeof createLockBus>

/** The page's one bus. */
export const lockBus = createLockBus()
