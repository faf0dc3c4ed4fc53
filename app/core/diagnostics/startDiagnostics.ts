import { watch } from 'vue'
import type { Router } from 'vue-router'
import type { PlatformBridge } from '@/core/platform/platformBridge'

interface VersionFacts {
  readonly status: string
  readonly checkFailed: boolean
  readonly platform: string
}

export interface DiagnosticsContext {
  bridge: PlatformBridge
  router: Router
  version: VersionFacts
  serverAddress: string | null
  target?: Pick<Window, 'addEventListener' | 'removeEventListener'>
}

function describe(reason: unknown): string {
  if (reason instanceof Error) return reason.message || reason.name
  return String(reason)
}

/**
 * The desktop page's diagnostic lines: the start, every change of path, every change of the
 * version facts, and whatever fails without a handler. Yields the operation that stops them.
 */
export function startDiagnostics({ bridge, router, version, serverAddress, target = window }: DiagnosticsContext): () => void {
  bridge.log(`start server=${serverAddress ?? 'none'} kind=${bridge.kind}`)

  const stopRoute = watch(
    () => router.currentRoute.value.path,
    (path) => bridge.log(`route ${path}`),
    { immediate: true },
  )
  const stopVersion = watch(
    () => `${version.status}|${version.checkFailed}|${version.platform}`,
    (facts) => bridge.log(`version status|checkFailed|platform = ${facts}`),
    { immediate: true },
  )
  const onError = (event: ErrorEvent) => bridge.log(`window error: ${event.message || describe(event.error)}`)
  const onRejection = (event: PromiseRejectionEvent) => bridge.log(`unhandled rejection: ${describe(event.reason)}`)
  target.addEventListener('error', onError as EventListener)
  target.addEventListener('unhandledrejection', onRejection as EventListener)

  return () => {
    target.removeEventListener('unhandledrejection', onRejection as EventListener)
    target.removeEventListener('error', onError as EventListener)
    stopVersion()
    stopRoute()
  }
}
