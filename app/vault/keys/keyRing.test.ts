import { beforeAll, describe, expect, it } from 'vitest'
import { utf8Encode } from '../crypto/encoding'
import { initSodium, requireSodium } from '../crypto/sodium'
import { LockedError } from '../errors/appError'
import { KeyRing } from './keyRing'

beforeAll(async () => {
  await initSodium()
})

const filled = (value: number) => new Uint8Array(32).fill(value)
const isZero = (bytes: Uint8Array) => bytes.every((b) => b === 0)

function openRing() {
  const ring = new KeyRing()
  const keys = { publicKey: filled(1), privateKey: filled(2), masterKey: filled(3) }
  ring.open('user-1', keys.publicKey, keys.privateKey, keys.masterKey)
  return { ring, keys }
}

describe('key ring', () => {
  it('is locked until opened and fails require() with LockedError', () => {
    const ring = new KeyRing()
    expect(ring.isOpen).toBe(false)
    expect(ring.userId).toBeNull()
    expect(() => ring.require()).toThrow(LockedError)
    expect(() => ring.require()).toThrow('Coffermaster ist gesperrt.')
  })

  it('derives the favorites key from the private key when it opens', () => {
    const { ring, keys } = openRing()
    const expected = requireSodium().crypto_generichash(32, utf8Encode('cm|v1|favorites-key'), filled(2))
    expect(ring.isOpen).toBe(true)
    expect(ring.userId).toBe('user-1')
    expect([...ring.require().favoritesKey]).toEqual([...expected])
    expect(ring.require().privateKey).toBe(keys.privateKey)
  })

  it('wipes the previous identity and its collection keys when opened again', () => {
    const { ring, keys } = openRing()
    const collectionKey = filled(9)
    ring.setCollectionKey('c1', collectionKey, 1)
    const favoritesKey = ring.require().favoritesKey
    ring.open('user-2', filled(4), filled(5), filled(6))
    for (const old of [keys.masterKey, keys.privateKey, keys.publicKey, favoritesKey, collectionKey]) expect(isZero(old)).toBe(true)
    expect(ring.collectionKeyCount).toBe(0)
  })

  it('replaces, keeps and drops collection keys, wiping what it lets go', () => {
    const { ring } = openRing()
    const first = filled(7)
    ring.setCollectionKey('c1', first, 1)
    ring.setCollectionKey('c1', first, 2)
    expect(isZero(first)).toBe(false)
    expect(ring.collectionKey('c1')?.version).toBe(2)
    const second = filled(8)
    ring.setCollectionKey('c1', second, 3)
    expect(isZero(first)).toBe(true)
    ring.dropCollectionKey('c1')
    expect(isZero(second)).toBe(true)
    expect(ring.collectionKey('c1')).toBeUndefined()
    expect(ring.collectionKeyCount).toBe(0)
  })

  it('replaces the master key and wipes the old one', () => {
    const { ring, keys } = openRing()
    const next = filled(11)
    ring.replaceMasterKey(next)
    expect(isZero(keys.masterKey)).toBe(true)
    expect(ring.require().masterKey).toBe(next)
  })

  it('wipes everything on wipe()', () => {
    const { ring, keys } = openRing()
    const collectionKey = filled(9)
    ring.setCollectionKey('c1', collectionKey, 1)
    const favoritesKey = ring.require().favoritesKey
    ring.wipe()
    expect(ring.isOpen).toBe(false)
    expect(ring.collectionKeyCount).toBe(0)
    for (const old of [...Object.values(keys), favoritesKey, collectionKey]) expect(isZero(old)).toBe(true)
  })
})
