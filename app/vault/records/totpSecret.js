import { PayloadValidationError } from './payloadValidationError';
const algorithms = ['SHA1', 'SHA256', 'SHA512'];
const otpauthScheme = /^otpauth:\/\//i;
const base32 = /^[A-Z2-7]+$/;
export const totpMessages = {
    badLink: 'Der otpauth-Link ist ungültig.',
    notTotp: 'Es werden nur zeitbasierte Codes (TOTP) unterstützt.',
    secret: 'Der 2FA-Schlüssel muss aus mindestens 16 Zeichen (A bis Z, 2 bis 7) bestehen.',
    algorithm: 'Das Verfahren des 2FA-Schlüssels wird nicht unterstützt.',
    digits: 'Die Stellenzahl muss 6 oder 8 sein.',
    period: 'Die Gültigkeitsdauer muss zwischen 15 und 120 Sekunden liegen.',
};
/** Blanks, "=" and "-" are how people paste secrets; none of them belong to the secret. */
export function cleanTotpSecret(secret) {
    return secret.replace(/[\s=-]/g, '').toUpperCase();
}
/** The checks every stored secret passes; returns the canonical secret or the message of the first failure. */
export function checkTotpSecret(candidate) {
    const { secret, algorithm, digits, period } = candidate;
    const cleaned = typeof secret === 'string' ? cleanTotpSecret(secret) : '';
    if (!base32.test(cleaned) || cleaned.length < 16)
        return totpMessages.secret;
    if (typeof algorithm !== 'string' || !algorithms.includes(algorithm))
        return totpMessages.algorithm;
    if (digits !== 6 && digits !== 8)
        return totpMessages.digits;
    if (typeof period !== 'number' || !Number.isInteger(period) || period < 15 || period > 120)
        return totpMessages.period;
    return { secret: cleaned, algorithm: algorithm, digits, period };
}
function fail(message) {
    throw new PayloadValidationError({ totp: message });
}
function fromOtpauthLink(text) {
    let url;
    try {
        url = new URL(text);
    }
    catch {
        return fail(totpMessages.badLink);
    }
    if (url.hostname.toLowerCase() !== 'totp')
        fail(totpMessages.notTotp);
    const query = url.searchParams;
    return {
        secret: query.get('secret') ?? '',
        algorithm: (query.get('algorithm') ?? 'SHA1').toUpperCase(),
        digits: query.has('digits') ? Number(query.get('digits')) : 6,
        period: query.has('period') ? Number(query.get('period')) : 30,
    };
}
/** Typed text, an otpauth://totp link or a stored secret to a checked secret; nothing gives null. */
export function parseTotp(input) {
    if (input === null || input === undefined)
        return null;
    let candidate;
    if (typeof input === 'object') {
        candidate = input;
    }
    else {
        const text = String(input).trim();
        if (text.length === 0)
            return null;
        candidate = otpauthScheme.test(text)
            ? fromOtpauthLink(text)
            : { secret: text, algorithm: 'SHA1', digits: 6, period: 30 };
    }
    const checked = checkTotpSecret(candidate);
    if (typeof checked === 'string')
        fail(checked);
    return checked;
}
