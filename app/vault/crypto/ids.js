import { requireSodium } from './sodium';
const uuidPattern = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;
/** Lower-case UUID version 4; the platform's generator when there is one, else libsodium's random bytes. */
export function newUuid(platform = globalThis.crypto) {
    if (typeof platform?.randomUUID === 'function')
        return platform.randomUUID().toLowerCase();
    const bytes = requireSodium().randombytes_buf(16);
    bytes[6] = (bytes[6] & 0x0f) | 0x40;
    bytes[8] = (bytes[8] & 0x3f) | 0x80;
    const hex = requireSodium().to_hex(bytes);
    return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}
export function isUuid(text) {
    return typeof text === 'string' && uuidPattern.test(text);
}
/** Every e-mail sent at pre-login, login and recovery goes through this. */
export function normalizeEmail(email) {
    return email.trim().toLowerCase();
}
