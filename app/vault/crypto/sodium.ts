import { sodiumLibrary, type SodiumLibrary } from './sodiumLibrary'

export type { SodiumLibrary }

const notInitialised = 'libsodium ist nicht initialisiert. Zuerst `await initSodium()` aufrufen.'

let starting: Promise<SodiumLibrary> | null = null
let ready = false

/** Starts the library once; every caller shares the same pending start. */
export function initSodium(): Promise<SodiumLibrary> {
  if (!starting) {
    starting = sodiumLibrary.ready.then(() => {
      ready = true
      return sodiumLibrary
    })
  }
  return starting
}

export function isSodiumReady(): boolean {
  return ready
}

/** The started library; a plain error (not a CryptoError) when `initSodium` has not finished. */
export function requireSodium(): SodiumLibrary {
  if (!ready) throw new Error(notInitialised)
  return sodiumLibrary
}
