import { h, render, watch, type App, type Ref } from 'vue'
import type { DeepLinkSource } from './deepLinkSource'
import { useDeepLinkStore } from './deepLinkStore'
import DeepLinkDialog from './DeepLinkDialog.vue'

export const DEEP_LINK_HOST_ID = 'deeplink-host'

export interface DeepLinkPickupOptions {
  /** The page's application: the dialog shares its stores, catalogues and router. */
  app: App
  source: DeepLinkSource
  /** The current server address; a link waits while it is null. */
  serverAddress: Readonly<Ref<string | null>>
}

/**
 * The desktop's pickup of invitation links. The question lives in its own element at the end of
 * the body, so no routed screen can hide or replace it. A link that started the program is taken
 * after the subscription, so one that arrives in between is not missed.
 */
export async function startDeepLinkPickup({ app, source, serverAddress }: DeepLinkPickupOptions): Promise<void> {
  const deepLink = app.runWithContext(() => useDeepLinkStore())
  deepLink.connect({ source, serverKnown: () => serverAddress.value !== null })

  const host = document.createElement('div')
  host.id = DEEP_LINK_HOST_ID
  document.body.append(host)
  const dialog = h(DeepLinkDialog)
  dialog.appContext = app._context
  render(dialog, host)
  const stopWatching = watch(serverAddress, () => deepLink.maybeShow())
  app.onUnmount(() => {
    stopWatching()
    render(null, host)
    host.remove()
  })

  try {
    await deepLink.listen()
  } catch {
    // Without the event, a link that comes later waits for the next start.
  }
  await deepLink.take()
}
