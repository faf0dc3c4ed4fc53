/** Decides the shortcut modifier (Command on `mac`, Control otherwise) and the menu layout. */
export type OsFamily = 'mac' | 'other'

export function detectOsFamily(platform: string = globalThis.navigator?.platform ?? ''): OsFamily {
  return /mac|iphone|ipad/i.test(platform) ? 'mac' : 'other'
}
