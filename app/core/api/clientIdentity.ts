import { detectEnvironment } from '../platform/environment'
import type { ClientInfo } from './client'

export const CLIENT_VERSION = '2.0.1'
/** Shown in the About tab next to the version. */
export const CLIENT_BUILD_DATE = '2026-10-13'

export function currentClientInfo(): ClientInfo {
  return { version: CLIENT_VERSION, platform: detectEnvironment() }
}
