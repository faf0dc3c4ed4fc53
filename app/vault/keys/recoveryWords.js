import { entropyToMnemonic, mnemonicToEntropy } from '@scure/bip39';
import { wordlist } from '@scure/bip39/wordlists/english.js';
import { CryptoError } from '@/vault/crypto/cryptoError';
import { wipe } from '@/vault/crypto/encoding';
import { derivationLabels } from '@/vault/crypto/labels';
import { initSodium } from '@/vault/crypto/sodium';
import { keyedHash, keyedHashText } from './keyedHash';
export const RECOVERY_ENTROPY_BYTES = 16;
export const RECOVERY_WORD_COUNT = 12;
/** The 12 English BIP-39 words of 16 bytes of entropy, whatever the interface language. */
export function recoveryWordsFromEntropy(entropy) {
    if (!(entropy instanceof Uint8Array) || entropy.length !== RECOVERY_ENTROPY_BYTES) {
        throw new CryptoError('invalid_mnemonic');
    }
    return entropyToMnemonic(entropy, wordlist).split(' ');
}
export async function newRecoveryWords() {
    const sodium = await initSodium();
    const entropy = sodium.randombytes_buf(RECOVERY_ENTROPY_BYTES);
    const words = recoveryWordsFromEntropy(entropy);
    return { entropy, words, mnemonic: words.join(' ') };
}
/** Accepts any case and any whitespace between, before and after the words. */
export function parseRecoveryWords(input) {
    const text = Array.isArray(input) ? input.join(' ') : input;
    if (typeof text !== 'string')
        throw new CryptoError('invalid_mnemonic');
    const words = text.trim().toLowerCase().split(/\s+/);
    if (words.length !== RECOVERY_WORD_COUNT)
        throw new CryptoError('invalid_mnemonic');
    let entropy;
    try {
        entropy = mnemonicToEntropy(words.join(' '), wordlist);
    }
    catch {
        throw new CryptoError('invalid_mnemonic');
    }
    if (entropy.length !== RECOVERY_ENTROPY_BYTES) {
        wipe(entropy);
        throw new CryptoError('invalid_mnemonic');
    }
    return entropy;
}
export async function recoveryKeysFromEntropy(entropy) {
    await initSodium();
    return {
        recoveryKey: keyedHash(derivationLabels.recoveryKey, entropy),
        recoveryAuthHash: keyedHashText(derivationLabels.recoveryAuth, entropy),
    };
}
