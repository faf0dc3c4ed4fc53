import { defineStore } from 'pinia'
import { computed, ref } from 'vue'
import type { DeepLinkSource } from './deepLinkSource'
import { invitationRoute, isInvitationToken } from './invitationToken'

/**
 * The invitation link the operating system handed to the shell, waiting for the user's answer.
 * A token waits until a server is known (a link may start the program before its first
 * connection); the question is then asked once, and cancelling forgets the token.
 */
export const useDeepLinkStore = defineStore('deepLink', () => {
  const pendingToken = ref<string | null>(null)
  const dialogOpen = ref(false)
  let source: DeepLinkSource | null = null
  let serverKnown: () => boolean = () => false

  function connect(options: { source: DeepLinkSource; serverKnown: () => boolean }): void {
    source = options.source
    serverKnown = options.serverKnown
  }

  function maybeShow(): void {
    if (pendingToken.value !== null && serverKnown()) dialogOpen.value = true
  }

  function offer(token: unknown): void {
    if (!isInvitationToken(token)) return
    pendingToken.value = token
    maybeShow()
  }

  /** Pulls a waiting token from the shell; a failed pull counts as none. */
  async function take(): Promise<void> {
    if (!source) return
    try {
      offer(await source.take())
    } catch {
      // Nothing waits that this page can use.
    }
  }

  /** Takes every token the shell announces from now on. */
  async function listen(): Promise<() => void> {
    if (!source) return () => {}
    return source.listen(() => void take())
  }

  function dismiss(): void {
    pendingToken.value = null
    dialogOpen.value = false
  }

  /** The invitation screen for the waiting token, which is then forgotten; null when none waits. */
  function takeRoute(): string | null {
    const token = pendingToken.value
    dismiss()
    return token === null ? null : invitationRoute(token)
  }

  return {
    hasPending: computed(() => pendingToken.value !== null),
    dialogOpen: computed(() => dialogOpen.value),
    connect,
    take,
    listen,
    offer,
    maybeShow,
    takeRoute,
    dismiss,
  }
})
