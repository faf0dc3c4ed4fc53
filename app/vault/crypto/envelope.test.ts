import { errorCodeOf } from '../testing/errorCode'
import { beforeAll, describe, expect, it } from 'vitest'
import { fromBase64Url, toBase64Url, utf8Decode, utf8Encode } from './encoding'
import { generateSymmetricKey, openEnvelope, sealEnvelope, type Envelope } from './envelope'
import { envelopeLabels } from './labels'
import { initSodium } from './sodium'

const userId = '0b7c6a52-8f1e-4d2a-9c4b-2f8e1a6d3c90'
const collectionId = '5d1e2f3a-4b5c-4d6e-8f70-81a2b3c4d5e6'
const itemId = 'c0ffee00-1234-4abc-8def-0123456789ab'

let key: Uint8Array
beforeAll(async () => {
  await initSodium()
  key = generateSymmetricKey()
})


const bytesOf = (length: number) => toBase64Url(new Uint8Array(length))

describe('labels', () => {
  it.each([
    ['privateKeyMaster', envelopeLabels.privateKeyMaster, 'cm|v1|private-key|master'],
    ['privateKeyRecovery', envelopeLabels.privateKeyRecovery, 'cm|v1|private-key|recovery'],
    ['recoveryKeyMaster', envelopeLabels.recoveryKeyMaster, 'cm|v1|recovery-key|master'],
    ['collection', envelopeLabels.collection(collectionId), `cm|v1|collection|${collectionId}`],
    ['item', envelopeLabels.item(itemId, collectionId), `cm|v1|item|${itemId}|${collectionId}`],
    ['favorites', envelopeLabels.favorites(userId), `cm|v1|favorites|${userId}`],
  ])('%s seals and opens under "%s"', (_, label, text) => {
    expect(label).toBe(text)
    const envelope = sealEnvelope(key, `payload for ${label}`, label)
    expect(utf8Decode(openEnvelope(key, envelope, label))).toBe(`payload for ${label}`)
    expect(errorCodeOf(() => openEnvelope(key, envelope, `${label}x`))).toBe('decrypt_failed')
  })

  it.each([
    ['an ASCII label', envelopeLabels.item(itemId, collectionId)],
    ['a label with umlauts', 'cm|v1|größe'],
    ['a label longer than the reused buffer', `cm|v1|${'x'.repeat(600)}`],
  ])('uses the UTF-8 bytes of %s as additional data, also after a longer label', async (_, label) => {
    const sodium = await initSodium()
    sealEnvelope(key, 'first', `${label}|${'y'.repeat(40)}`)
    const envelope = sealEnvelope(key, 'text', label)
    const opened = sodium.crypto_aead_xchacha20poly1305_ietf_decrypt(
      null,
      fromBase64Url(envelope.c),
      utf8Encode(label),
      fromBase64Url(envelope.n),
      key,
    )
    expect(utf8Decode(opened)).toBe('text')
  })

  it('binds an item envelope to both its item id and its collection id', () => {
    const envelope = sealEnvelope(key, '{}', envelopeLabels.item(itemId, collectionId))
    expect(errorCodeOf(() => openEnvelope(key, envelope, envelopeLabels.item(collectionId, itemId)))).toBe('decrypt_failed')
    expect(errorCodeOf(() => openEnvelope(key, envelope, envelopeLabels.item(itemId, userId)))).toBe('decrypt_failed')
    expect(errorCodeOf(() => openEnvelope(key, envelope, envelopeLabels.item(userId, collectionId)))).toBe('decrypt_failed')
  })
})

describe('sealing', () => {
  it('draws a fresh nonce for every seal', () => {
    const first = sealEnvelope(key, 'same', 'label')
    const second = sealEnvelope(key, 'same', 'label')
    expect(first.v).toBe(1)
    expect(first.n).not.toBe(second.n)
    expect(first.c).not.toBe(second.c)
  })

  it('accepts bytes as plaintext and leaves them intact', () => {
    const plaintext = new Uint8Array([1, 2, 3])
    const envelope = sealEnvelope(key, plaintext, 'label')
    expect([...plaintext]).toEqual([1, 2, 3])
    expect([...openEnvelope(key, envelope, 'label')]).toEqual([1, 2, 3])
  })

  it.each([31, 33, 0])('refuses a %i-byte key when sealing and opening', (length) => {
    const envelope = sealEnvelope(key, 'x', 'label')
    expect(errorCodeOf(() => sealEnvelope(new Uint8Array(length), 'x', 'label'))).toBe('invalid_key')
    expect(errorCodeOf(() => openEnvelope(new Uint8Array(length), envelope, 'label'))).toBe('invalid_key')
  })
})

describe('opening malformed envelopes', () => {
  const good = () => sealEnvelope(key, 'secret', 'label')

  it.each<[string, (e: Envelope) => unknown, string]>([
    ['null', () => null, 'decrypt_failed'],
    ['a text', () => 'envelope', 'decrypt_failed'],
    ['v as the text "1"', (e) => ({ ...e, v: '1' }), 'decrypt_failed'],
    ['v 1.5', (e) => ({ ...e, v: 1.5 }), 'decrypt_failed'],
    ['v missing', (e) => ({ n: e.n, c: e.c }), 'decrypt_failed'],
    ['v 2, even with a broken nonce', (e) => ({ ...e, v: 2, n: '!' }), 'unsupported_version'],
    ['n not a text', (e) => ({ ...e, n: 5 }), 'decrypt_failed'],
    ['c missing', (e) => ({ v: 1, n: e.n }), 'decrypt_failed'],
    ['n of 23 bytes', (e) => ({ ...e, n: bytesOf(23) }), 'decrypt_failed'],
    ['n of 25 bytes', (e) => ({ ...e, n: bytesOf(25) }), 'decrypt_failed'],
    ['n not strict base64url', (e) => ({ ...e, n: `${e.n}=` }), 'decrypt_failed'],
    ['c of 15 bytes', (e) => ({ ...e, c: bytesOf(15) }), 'decrypt_failed'],
    ['c with a flipped byte', (e) => ({ ...e, c: `${e.c.slice(0, 2) === 'AA' ? 'AB' : 'AA'}${e.c.slice(2)}` }), 'decrypt_failed'],
  ])('%s gives %s', (_, mutate, code) => {
    expect(errorCodeOf(() => openEnvelope(key, mutate(good()), 'label'))).toBe(code)
  })

  it('fails with another key', () => {
    expect(errorCodeOf(() => openEnvelope(generateSymmetricKey(), good(), 'label'))).toBe('decrypt_failed')
  })
})
