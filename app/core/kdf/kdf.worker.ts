/// <reference lib="webworker" />
import { handleKdfRequest } from './kdfWorkerHandler'
import type { KdfRequest } from './kdfProtocol'

declare const self: DedicatedWorkerGlobalScope

self.onmessage = (event: MessageEvent<KdfRequest>) => {
  void handleKdfRequest(event.data, (reply, transfer) => self.postMessage(reply, transfer))
}
