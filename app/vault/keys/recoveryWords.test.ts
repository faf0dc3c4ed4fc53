import { beforeAll, describe, expect, it } from 'vitest'
import { fromBase64Url, toBase64Url, toHex, utf8Encode } from '../crypto/encoding'
import { initSodium, requireSodium } from '../crypto/sodium'
import { errorCodeOf } from '../testing/errorCode'
import { newRecoveryWords, parseRecoveryWords, recoveryKeysFromEntropy, recoveryWordsFromEntropy } from './recoveryWords'

beforeAll(async () => {
  await initSodium()
})

// Reference vectors of the BIP-39 standard for 128 bits of entropy.
const vectors: Array<[string, string]> = [
  ['00000000000000000000000000000000', 'abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about'],
  ['7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f', 'legal winner thank year wave sausage worth useful legal winner thank yellow'],
  ['80808080808080808080808080808080', 'letter advice cage absurd amount doctor acoustic avoid letter advice cage above'],
  ['ffffffffffffffffffffffffffffffff', 'zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo wrong'],
  ['9e885d952ad362caeb4efe34a8e91bd2', 'ozone drill grab fiber curtain grace pudding thank cruise elder eight picnic'],
  ['c0ba5a8e914111210f2bd131f3d5e08d', 'scheme spot photo card baby mountain device kick cradle pact join borrow'],
]

const hexToBytes = (hex: string) => Uint8Array.from(hex.match(/../g)!, (pair) => parseInt(pair, 16))

describe('recovery words', () => {
  it.each(vectors)('%s <-> %s', (hex, mnemonic) => {
    expect(recoveryWordsFromEntropy(hexToBytes(hex)).join(' ')).toBe(mnemonic)
    expect(toHex(parseRecoveryWords(mnemonic))).toBe(hex)
  })

  it('draws 16 bytes and shows them as 12 words joined by single spaces', async () => {
    const { entropy, words, mnemonic } = await newRecoveryWords()
    expect(entropy).toHaveLength(16)
    expect(words).toHaveLength(12)
    expect(mnemonic).toBe(words.join(' '))
    expect([...parseRecoveryWords(words)]).toEqual([...entropy])
  })

  it.each([15, 17, 32])('refuses %i bytes of entropy', (length) => {
    expect(errorCodeOf(() => recoveryWordsFromEntropy(new Uint8Array(length)))).toBe('invalid_mnemonic')
  })

  const words = vectors[4]![1]
  it.each([
    ['upper case', words.toUpperCase()],
    ['tabs and several spaces between words', words.replaceAll(' ', ' \t  ')],
    ['leading and trailing blanks', `  \n${words}\t `],
    ['a list of words', words.split(' ')],
  ])('accepts %s', (_, input) => {
    expect(toHex(parseRecoveryWords(input))).toBe(vectors[4]![0])
  })

  it.each([
    ['11 words', words.split(' ').slice(1).join(' ')],
    ['13 words', `${words} about`],
    ['12 words with two swapped (checksum)', words.replace('ozone drill', 'drill ozone')],
    ['a word outside the list', words.replace('ozone', 'ozonee')],
    ['nothing', ''],
  ])('rejects %s', (_, input) => {
    expect(errorCodeOf(() => parseRecoveryWords(input))).toBe('invalid_mnemonic')
  })

  it('derives recovery key and recovery auth hash as keyed BLAKE2b of the entropy', async () => {
    const entropy = hexToBytes(vectors[1]![0])
    const sodium = requireSodium()
    const { recoveryKey, recoveryAuthHash } = await recoveryKeysFromEntropy(entropy)
    expect(toHex(recoveryKey)).toBe(toHex(sodium.crypto_generichash(32, utf8Encode('cm|v1|recovery-key'), entropy)))
    expect(fromBase64Url(recoveryAuthHash, 32)).toEqual(sodium.crypto_generichash(32, utf8Encode('cm|v1|recovery-auth'), entropy))
    expect(recoveryAuthHash).not.toBe(toBase64Url(recoveryKey))
  })
})
