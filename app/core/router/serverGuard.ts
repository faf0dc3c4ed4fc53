import type { NavigationGuardWithThis, RouteLocationNormalized } from 'vue-router'
import type { Environment } from '@/core/platform/environment'
import { normalisedPath } from './routePath'

export interface ServerGuardContext {
  kind: Environment
  /** The stored server address, or null while none is known. */
  serverAddress(): string | null
}

/** The desktop page is useless without a server: until one is stored, `/server` is all there is. */
export function createServerGuard(context: ServerGuardContext): NavigationGuardWithThis<undefined> {
  return (to: RouteLocationNormalized) => {
    const onServerScreen = normalisedPath(to.path) === '/server'
    if (context.kind === 'desktop' && context.serverAddress() === null) return onServerScreen ? true : '/server'
    return onServerScreen ? '/' : true
  }
}
