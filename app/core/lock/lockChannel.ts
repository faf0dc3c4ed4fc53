import { isLockMessage, type LockMessage } from './lockBus'

export const LOCK_CHANNEL_NAME = 'coffermaster-lock'

type ChannelFactory = (name: string) => BroadcastChannel

function platformChannel(name: string): BroadcastChannel | null {
  return typeof BroadcastChannel === 'function' ? new BroadcastChannel(name) : null
}

/**
 * Reaches every other window of the page (never the sender). Without a broadcast channel on the
 * platform, posting and listening do nothing.
 */
export class LockChannel {
  private readonly channel: BroadcastChannel | null

  constructor(create: ChannelFactory | null = null) {
    this.channel = create ? create(LOCK_CHANNEL_NAME) : platformChannel(LOCK_CHANNEL_NAME)
  }

  post(message: LockMessage): void {
    this.channel?.postMessage(message)
  }

  /** Replaces any earlier handler; anything but `lock` and `logout` is ignored. */
  onMessage(handler: (message: LockMessage) => void): void {
    if (!this.channel) return
    this.channel.onmessage = (event: MessageEvent) => {
      if (isLockMessage(event.data)) handler(event.data)
    }
  }

  close(): void {
    this.channel?.close()
  }
}
