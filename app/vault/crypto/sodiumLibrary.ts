import type * as Sodium from 'libsodium-wrappers-sumo'
// The package's ES module build imports a sibling file that the package does not ship, so neither
// Node nor the bundler can load it; its CommonJS build is complete and both load that one fine.
// @ts-expect-error -- the CommonJS build has no declaration file of its own; the types come from above.
import commonJsBuild from '../../../node_modules/libsodium-wrappers-sumo/dist/modules-sumo/libsodium-wrappers.js'

export type SodiumLibrary = typeof Sodium & { ready: Promise<void> }

/** The library object before `ready` has settled; only `sodium.ts` may touch it. */
export const sodiumLibrary = commonJsBuild as SodiumLibrary
