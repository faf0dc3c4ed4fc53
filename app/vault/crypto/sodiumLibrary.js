// The build configuration points this import at the package's complete CommonJS build (its ES
// module build imports a file the package does not ship).
import commonJsBuild from 'libsodium-wrappers-sumo';
/** The library object before `ready` has settled; only `sodium.ts` may touch it. */
export const sodiumLibrary = commonJsBuild;
