import { sodiumLibrary } from './sodiumLibrary';
const notInitialised = 'libsodium ist nicht initialisiert. Zuerst `await initSodium()` aufrufen.';
let starting = null;
let ready = false;
/** Starts the library once; every caller shares the same pending start. */
export function initSodium() {
    if (!starting) {
        starting = sodiumLibrary.ready.then(() => {
            ready = true;
            return sodiumLibrary;
        });
    }
    return starting;
}
export function isSodiumReady() {
    return ready;
}
/** The started library; a plain error (not a CryptoError) when `initSodium` has not finished. */
export function requireSodium() {
    if (!ready)
        throw new Error(notInitialised);
    return sodiumLibrary;
}
